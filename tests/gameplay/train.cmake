tb_test(gameplay_train_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/train_test.cpp
  LIBS gameplay content engine_input)
