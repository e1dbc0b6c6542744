tb_test(gameplay_level_loader_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/level_loader_test.cpp
  LIBS gameplay content engine_input tb_httplib)
