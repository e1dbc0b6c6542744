# The layer check: on small trees that break the layers in every way it knows, and on the tree
# itself, so that an include pointing up a layer fails the build's tests.
tb_test(tools_layers_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/layers_test.cpp
  LIBS tb_layers)
add_test(NAME layers.tree COMMAND layercheck ${PROJECT_SOURCE_DIR})
set_tests_properties(layers.tree PROPERTIES LABELS tools)
