tb_test(engine_json_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/json_apply_test.cpp
  LIBS engine_core)
