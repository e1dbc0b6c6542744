# The stand-ins' own tests: the plug-in behind the Java bridge, and the settings of the ad network
# stand-ins.
tb_test(standins_tests LABEL standins
  SOURCES ${TB_TEST_DIR}/plugin_standin_test.cpp ${TB_TEST_DIR}/standin_settings_test.cpp
  LIBS sdk ads standins tb_httplib nlohmann_json::nlohmann_json)
