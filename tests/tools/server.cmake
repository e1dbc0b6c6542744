# tollbrook-server against the game's own HTTP client, a kill, bad requests, faults, its query,
# the page in headless Chromium, a thousand clients at once, ClickHouse, a simulated player base
# and a whole autoplay run.
set(TB_SERVER_TEST_LIBS engine_net tb_httplib SQLite::SQLite3 nlohmann_json::nlohmann_json)
tb_test(tools_server_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_routes_test.cpp
  LIBS sdk ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_tests tollbrook-server)
tb_test(tools_server_bounds_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_bounds_test.cpp ${TB_TEST_DIR}/server_durability_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_bounds_tests tollbrook-server)
tb_test(tools_server_query_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_query_test.cpp ${TB_TEST_DIR}/server_faults_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_query_tests tollbrook-server)
tb_test(tools_server_page_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_page_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_page_tests tollbrook-server)
tb_test(tools_server_scale_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_scale_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS}
  # A thousand clients want the cores to themselves.
  PROPERTIES RUN_SERIAL TRUE)
target_compile_definitions(tools_server_scale_tests PRIVATE TOLLBROOK_VERSION="${PROJECT_VERSION}")
add_dependencies(tools_server_scale_tests tollbrook-server)
tb_test(tools_server_clickhouse_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_clickhouse_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_clickhouse_tests tollbrook-server)
tb_test(tools_server_population_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_population_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS}
  PROPERTIES TIMEOUT 1800 PROCESSORS 2)
add_dependencies(tools_server_population_tests tollbrook-server tollbrook)
tb_test(tools_server_e2e_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/server_e2e_test.cpp
  LIBS ${TB_SERVER_TEST_LIBS})
add_dependencies(tools_server_e2e_tests tollbrook-server tollbrook)
