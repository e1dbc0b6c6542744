tb_test(gameplay_stage_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/stage_test.cpp
  LIBS gameplay content engine_input)
