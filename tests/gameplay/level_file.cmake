tb_test(gameplay_level_file_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/level_file_test.cpp
  LIBS gameplay content)
