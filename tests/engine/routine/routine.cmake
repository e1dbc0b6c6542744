tb_test(engine_routine_tests LABEL engine SOURCES ${TB_TEST_DIR}/routine_test.cpp
  LIBS engine_routine)
