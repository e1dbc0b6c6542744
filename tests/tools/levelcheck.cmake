tb_test(tools_levelcheck_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/levelcheck_test.cpp
  LIBS nlohmann_json::nlohmann_json)
add_dependencies(tools_levelcheck_tests levelcheck)
