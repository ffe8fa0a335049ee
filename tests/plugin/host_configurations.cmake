# voq_plugin_test_configurations(test config...): one more ctest entry of the test
# binary per host configuration, each "name:ENV=value,ENV=value" (a value may hold
# commas: "VOQ_TEST_HIDE=A,B").
function(voq_plugin_test_configurations test)
  foreach(config ${ARGN})
    string(REPLACE ":" ";" parts "${config}")
    list(GET parts 0 suffix)
    list(GET parts 1 settings)
    # Settings are separated by the commas before a NAME=; other commas belong to a value.
    string(REGEX REPLACE ",([A-Za-z_][A-Za-z0-9_]*=)" ";\\1" settings "${settings}")
    add_test(NAME ${test}_${suffix} COMMAND ${test})
    set_tests_properties(${test}_${suffix} PROPERTIES
      ENVIRONMENT "VOQ_TESTDATA=${VOQ_TESTDATA_DIR};VOQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};VOQ_BUILD_DIR=${PROJECT_BINARY_DIR};${settings}"
      TIMEOUT 900)
  endforeach()
endfunction()
