tb_test(app_helpers_tests LABEL app
  SOURCES ${TB_TEST_DIR}/helpers_test.cpp
  LIBS base standins)
