# Renders each of PAGES with MAN as a reader's terminal would and fails on any
# warning from man or groff.
foreach(page IN LISTS PAGES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} --warnings -l ${page}
                  OUTPUT_QUIET
                  ERROR_VARIABLE warnings
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(SEND_ERROR "${page} (status ${status}):\n${warnings}")
  endif()
endforeach()
