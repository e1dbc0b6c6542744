# tollbrook-server against the game's own HTTP client, a kill, bad requests, faults, its query,
# the page in headless Chromium and a whole autoplay run.
tb_test(tools_server_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_routes_test.cpp
  LIBS sdk engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
add_dependencies(tools_server_tests tollbrook-server)
tb_test(tools_server_bounds_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_bounds_test.cpp ${TB_TEST_DIR}/server_durability_test.cpp
  LIBS engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
add_dependencies(tools_server_bounds_tests tollbrook-server)
tb_test(tools_server_query_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_query_test.cpp ${TB_TEST_DIR}/server_faults_test.cpp
  LIBS engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
add_dependencies(tools_server_query_tests tollbrook-server)
tb_test(tools_server_page_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_page_test.cpp
  LIBS engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
add_dependencies(tools_server_page_tests tollbrook-server)
tb_test(tools_server_e2e_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_e2e_test.cpp
  LIBS engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
add_dependencies(tools_server_e2e_tests tollbrook-server tollbrook)
