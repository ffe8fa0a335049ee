# Runs one example program with voq-host (OPTIONS before the program, ARGS after it)
# and compares its output with the expected one.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${TOOL} run ${OPTIONS} ${PROGRAM} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} (exit status ${status})\n--- expected\n${expected}--- printed\n${output}--- errors\n${errors}")
endif()
