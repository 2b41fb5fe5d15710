# Helpers shared by the program folders.

if(EMSCRIPTEN)
  # The web edition builds the programs only; a test target stays defined (and
  # unbuilt) so that the folders can still name it.
  function(add_unit_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endfunction()
  function(add_piped_run)
  endfunction()
  return()
endif()

# add_unit_test(NAME SOURCES... LIBS...): a GoogleTest executable registered with CTest.
function(add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                       PROPERTIES ENVIRONMENT "TEST_DATA_ROOT=${CMAKE_SOURCE_DIR}")
endfunction()

# add_piped_run(NAME PROGRAM KEYS EXPECTED [STATUS n] [WORKDIR dir]): runs a built
# program with KEYS as its standard input and compares what it writes on standard
# output with the EXPECTED frames file, byte for byte, and its exit status with n.
function(add_piped_run name program keys expected)
  cmake_parse_arguments(ARG "" "STATUS;WORKDIR" "" ${ARGN})
  if(NOT DEFINED ARG_STATUS)
    set(ARG_STATUS 0)
  endif()
  if(NOT DEFINED ARG_WORKDIR)
    set(ARG_WORKDIR ${CMAKE_CURRENT_SOURCE_DIR})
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
