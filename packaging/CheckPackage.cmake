# Makes the Debian package of BUILD_DIR in PACKAGE_DIR with CPack and compares
# the files it holds with EXPECTED_FILES (relative to PREFIX); the dependencies
# must have been found in the programs' shared libraries.
file(REMOVE_RECURSE ${PACKAGE_DIR})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${PACKAGE_DIR}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()
file(GLOB package ${PACKAGE_DIR}/*.deb)
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found: ${package}")
endif()

execute_process(COMMAND dpkg-deb --contents ${package} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" listing "${listing}")
set(held)
foreach(entry IN LISTS listing)
  # Only regular files: "-rw-r--r-- root/root  1234 2026-12-22 09:00 ./usr/bin/x"
  if(entry MATCHES "^-[^ ]+ +[^ ]+ +[0-9]+ [^ ]+ [^ ]+ \\.(/.*)$")
    list(APPEND held ${CMAKE_MATCH_1})
  endif()
endforeach()
set(expected)
foreach(file IN LISTS EXPECTED_FILES)
  list(APPEND expected ${PREFIX}/${file})
endforeach()
list(SORT held)
list(SORT expected)
if(NOT held STREQUAL expected)
  list(JOIN held "\n  " held_text)
  list(JOIN expected "\n  " expected_text)
  message(FATAL_ERROR "the package holds:\n  ${held_text}\nexpected:\n  ${expected_text}")
endif()

execute_process(COMMAND dpkg-deb --field ${package} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
foreach(library libc6 libtinfo6)
  if(NOT depends MATCHES "(^|, )${library} ")
    message(FATAL_ERROR "the package's dependencies name no ${library}: ${depends}")
  endif()
endforeach()
