tb_test(session_tests LABEL session
  SOURCES ${TB_TEST_DIR}/dates_test.cpp ${TB_TEST_DIR}/session_test.cpp
  LIBS session)
