# A stage and the record it was built from: new lists, pickups and restarts past the list's end.
tb_test(gameplay_stage_record_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/stage_records_test.cpp
  LIBS gameplay content engine_input tb_httplib rateus)
