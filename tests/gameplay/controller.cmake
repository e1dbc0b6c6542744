tb_test(gameplay_controller_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/controller_test.cpp
  LIBS gameplay content engine_input)
