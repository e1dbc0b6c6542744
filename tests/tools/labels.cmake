# The README lists every label the tests carry, so that `-L LABEL` can be chosen from it.
add_test(NAME labels.readme
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-labels ${PROJECT_BINARY_DIR} ${CMAKE_CTEST_COMMAND})
set_tests_properties(labels.readme PROPERTIES LABELS tools)
