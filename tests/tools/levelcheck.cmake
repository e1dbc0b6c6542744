tb_test(tools_levelcheck_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/levelcheck_test.cpp
  LIBS)
add_dependencies(tools_levelcheck_tests levelcheck)
