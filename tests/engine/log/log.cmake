tb_test(engine_log_tests LABEL engine SOURCES ${TB_TEST_DIR}/log_test.cpp LIBS engine_core)
