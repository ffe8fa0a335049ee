# voq_plugin_test_configurations(test config...): one more ctest entry of the test
# binary per host configuration, each "name:ENV=value,ENV=value". A value may hold a
# list of its own, separated by commas too (VOQ_TEST_HIDE=nameA,nameB): a comma starts
# a new setting only where an upper-case name and "=" follow it.
function(voq_plugin_test_configurations test)
  foreach(config ${ARGN})
    string(REPLACE ":" ";" parts "${config}")
    list(GET parts 0 suffix)
    list(GET parts 1 settings)
    string(REGEX REPLACE ",([A-Z][A-Z0-9_]*=)" ";\\1" settings "${settings}")
    add_test(NAME ${test}_${suffix} COMMAND ${test})
    set_tests_properties(${test}_${suffix} PROPERTIES
      ENVIRONMENT "VOQ_TESTDATA=${PROJECT_SOURCE_DIR}/../shared/testdata;VOQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};VOQ_BUILD_DIR=${PROJECT_BINARY_DIR};${settings}"
      TIMEOUT 900)
  endforeach()
endfunction()
