# The content checker on the shipped files, so that a builder asking for an element or a field
# they lack fails the tests; and on a folder without them, which it must not make up for.
add_test(NAME contentcheck.tree COMMAND contentcheck ${PROJECT_SOURCE_DIR}/assets/content)
add_test(NAME contentcheck.empty COMMAND contentcheck ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(contentcheck.tree contentcheck.empty PROPERTIES LABELS tools)
set_tests_properties(contentcheck.empty PROPERTIES
  PASS_REGULAR_EXPRESSION "cars.json: missing.*ui.json has no element \"menu.play\"")
