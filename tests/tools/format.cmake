# The tree as clang-format writes it: every tracked C++ file (scripts/check-format), skipped with
# its reason where clang-format or git is missing.
add_test(NAME format.tree COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-format)
set_tests_properties(format.tree PROPERTIES LABELS tools SKIP_RETURN_CODE 77)
