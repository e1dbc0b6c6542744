# The ad vocabulary, identifiers, event log and the global facade.
tb_test(ads_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/ads_logger_test.cpp ${TB_TEST_DIR}/global_ads_test.cpp
          ${TB_TEST_DIR}/ads_config_test.cpp
  LIBS ads)
# The network adapters, the request order and the default controller, on the SDK stand-ins.
tb_test(ads_network_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/request_order_test.cpp ${TB_TEST_DIR}/adapters_test.cpp
          ${TB_TEST_DIR}/default_controller_test.cpp
  LIBS ads standins sdk)
# The ad flows end to end: start-up, the bot, a lost attempt, the video or the notice, telemetry.
tb_test(ads_flow_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/ad_flows_e2e_test.cpp
  LIBS ads standins content gameplay tb_httplib nlohmann_json::nlohmann_json)
# The bot on the ad paths: the impatient player's skips and presses, promos closed by their
# close control.
tb_test(ads_bot_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/ad_bot_e2e_test.cpp
  LIBS ads standins content gameplay tb_httplib nlohmann_json::nlohmann_json)
# The ad screen and the banner drawn offscreen through Mesa's EGL.
tb_test(ads_screen_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/ad_screen_render_test.cpp
  LIBS ads standins content gameplay engine_render tb_httplib nlohmann_json::nlohmann_json)
# A loss while a car drives, continued after a watched video.
tb_test(ads_continue_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/continue_midrive_test.cpp
  LIBS ads standins content gameplay tb_httplib nlohmann_json::nlohmann_json)
