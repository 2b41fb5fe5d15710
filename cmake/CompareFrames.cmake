# Runs PROGRAM in WORKDIR with KEYS on standard input, then compares its standard
# output with EXPECTED and its exit status with STATUS. The actual output is kept
# in ACTUAL; a difference is shown as a unified diff.
execute_process(COMMAND ${PROGRAM}
                WORKING_DIRECTORY ${WORKDIR}
                INPUT_FILE ${KEYS}
                OUTPUT_FILE ${ACTUAL}
                ERROR_VARIABLE stderr_text
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status STREQUAL STATUS)
  message(SEND_ERROR "exit status ${status}, expected ${STATUS}; standard error:\n${stderr_text}")
endif()
execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL}
                OUTPUT_VARIABLE difference
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(SEND_ERROR "frames differ from ${EXPECTED}:\n${difference}")
endif()
