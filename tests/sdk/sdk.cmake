# The SDK bridge and telemetry, against a loopback metrics server and the plug-in stand-in.
tb_test(sdk_tests LABEL sdk
  SOURCES ${TB_TEST_DIR}/metrics_test.cpp ${TB_TEST_DIR}/routing_test.cpp
          ${TB_TEST_DIR}/zelvane_test.cpp ${TB_TEST_DIR}/user_info_test.cpp
          ${TB_TEST_DIR}/error_tracker_test.cpp
  LIBS sdk standins tb_httplib nlohmann_json::nlohmann_json)
