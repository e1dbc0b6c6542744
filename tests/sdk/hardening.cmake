# Install facts from the first start; the plug-in stand-in's settings ranges.
tb_test(sdk_hardening_tests LABEL sdk
  SOURCES ${TB_TEST_DIR}/install_facts_test.cpp
  LIBS sdk standins tb_httplib nlohmann_json::nlohmann_json)
