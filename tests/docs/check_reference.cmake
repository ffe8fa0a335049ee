# Fails, naming the command that mends it, when docs/reference.md differs from what
# voq-host doc writes now.
execute_process(COMMAND ${TOOL} doc OUTPUT_FILE ${WRITTEN} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "voq-host doc failed (exit status ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REFERENCE} ${WRITTEN}
  RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND diff -u ${REFERENCE} ${WRITTEN} OUTPUT_VARIABLE changes)
  message(FATAL_ERROR "docs/reference.md is stale: the registered classes changed. "
                      "Regenerate it with scripts/doc and commit it.\n${changes}")
endif()
