tb_test(engine_time_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/time_test.cpp ${TB_TEST_DIR}/timer_test.cpp LIBS engine_core)
