tb_test(engine_prefs_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/prefs_store_test.cpp ${TB_TEST_DIR}/prefs_command_test.cpp
  LIBS engine_prefs)
