tb_test(engine_net_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/net_http_test.cpp ${TB_TEST_DIR}/net_url_test.cpp
          ${TB_TEST_DIR}/net_webget_test.cpp ${TB_TEST_DIR}/net_tls_test.cpp
          ${TB_TEST_DIR}/net_reuse_test.cpp
  LIBS engine_net tb_httplib)
