tb_test(app_tests LABEL app
  SOURCES ${TB_TEST_DIR}/scenes_test.cpp ${TB_TEST_DIR}/startup_test.cpp
  LIBS app content)
