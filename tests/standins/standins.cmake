# The stand-ins' own tests: the plug-in behind the Java bridge, the settings of the ad network
# stand-ins, and where their banners sit.
tb_test(standins_tests LABEL standins
  SOURCES ${TB_TEST_DIR}/plugin_standin_test.cpp ${TB_TEST_DIR}/standin_settings_test.cpp
    ${TB_TEST_DIR}/banner_layout_test.cpp
  LIBS sdk ads standins tb_httplib nlohmann_json::nlohmann_json)
