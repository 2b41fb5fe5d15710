# Installs BUILD_DIR into a fresh PREFIX and compares the files there with
# EXPECTED_FILES (relative to PREFIX); makes the empty folder ELSEWHERE to run
# the installed programs in.
file(REMOVE_RECURSE ${PREFIX} ${ELSEWHERE})
file(MAKE_DIRECTORY ${ELSEWHERE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${errors}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT EXPECTED_FILES)
if(NOT installed STREQUAL EXPECTED_FILES)
  list(JOIN installed "\n  " installed_text)
  list(JOIN EXPECTED_FILES "\n  " expected_text)
  message(FATAL_ERROR "installed:\n  ${installed_text}\nexpected:\n  ${expected_text}")
endif()
