tb_test(gameplay_input_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/input_test.cpp
  LIBS gameplay content engine_input)
