# The level file read off the main thread and put in place on it.
tb_test(gameplay_level_file_parse_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/level_file_parse_test.cpp
  LIBS gameplay content)
