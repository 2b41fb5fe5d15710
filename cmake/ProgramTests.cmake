# Helpers shared by the program folders.

# Building the programs needs none of the test-only packages: without GoogleTest
# the unit tests are left out, without libvterm the terminal tests, without MPFR
# the 6-byte real's reference test; the piped runs need nothing beyond CMake.
option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(MPFR QUIET IMPORTED_TARGET mpfr)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
endif()
if(GTest_FOUND)
  include(GoogleTest)
endif()

# Whether the unit tests, the terminal tests and the real's reference test are built.
set(UNIT_TESTS ${GTest_FOUND})
if(UNIT_TESTS AND VTERM_FOUND)
  set(TERMINAL_TESTS TRUE)
else()
  set(TERMINAL_TESTS FALSE)
endif()
if(UNIT_TESTS AND MPFR_FOUND)
  set(REAL_REFERENCE_TESTS TRUE)
else()
  set(REAL_REFERENCE_TESTS FALSE)
endif()
if(BUILD_TESTING)
  set(missing)
  foreach(package_found GTest_FOUND VTERM_FOUND MPFR_FOUND benchmark_FOUND)
    if(NOT ${package_found})
      string(REPLACE "_FOUND" "" package ${package_found})
      list(APPEND missing ${package})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "Not found: ${missing}; what needs them is left out (./run test installs them)")
  endif()
endif()
# ./run test configures again while this is not empty.
set(TEST_PACKAGES_MISSING "${missing}" CACHE INTERNAL "Test-only packages the configuration did not find")

# add_unit_test(NAME SOURCES... LIBS...): a GoogleTest executable registered with
# CTest; nothing when GoogleTest is missing.
function(add_unit_test name)
  if(NOT UNIT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                       PROPERTIES ENVIRONMENT "TEST_DATA_ROOT=${CMAKE_SOURCE_DIR}")
endfunction()

# add_steps_test(NAME PROGRAM SOURCES...): a unit test of the steps PROGRAM's
# recording build records, which it starts as RECORDING_PROGRAM.
function(add_steps_test name program)
  add_unit_test(${name} SOURCES ${ARGN} LIBS console_recorded_run)
  if(TARGET ${name})
    target_compile_definitions(${name} PRIVATE RECORDING_PROGRAM="$<TARGET_FILE:recording_${program}>")
    add_dependencies(${name} recording_${program})
  endif()
endfunction()

# add_piped_run(NAME PROGRAM KEYS EXPECTED [STATUS n] [WORKDIR dir] [INSTALLED]):
# a recorded run. Runs a built program with KEYS as its standard input and
# compares what it writes on standard output with the EXPECTED frames file, byte
# for byte, and its exit status with n. Every recorded run is also a line of
# recorded_runs.tsv in the build folder (write_recorded_runs), for the other
# tests that replay it: the transcript tool's, the web pages', and with
# INSTALLED the installed program's.
function(add_piped_run name program keys expected)
  cmake_parse_arguments(ARG "INSTALLED" "STATUS;WORKDIR" "" ${ARGN})
  if(NOT DEFINED ARG_STATUS)
    set(ARG_STATUS 0)
  endif()
  if(NOT DEFINED ARG_WORKDIR)
    set(ARG_WORKDIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_INSTALLED)
    set(installed installed)
  else()
    set(installed "")
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY RECORDED_RUNS
               "${name}\t${program}\t${keys}\t${expected}\t${ARG_STATUS}\t${ARG_WORKDIR}\t${installed}\n")
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:${program}>
                   -DKEYS=${keys}
                   -DEXPECTED=${expected}
                   -DSTATUS=${ARG_STATUS}
                   -DWORKDIR=${ARG_WORKDIR}
                   -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.actual
                   -P ${CMAKE_SOURCE_DIR}/cmake/CompareFrames.cmake)
endfunction()

# write_recorded_runs(): recorded_runs.tsv, every add_piped_run so far a line:
# name, program, keys, frames, exit status, working folder and "installed" or
# nothing, separated by tabs, the paths absolute.
function(write_recorded_runs)
  get_property(runs GLOBAL PROPERTY RECORDED_RUNS)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/recorded_runs.tsv CONTENT "${runs}")
endfunction()
