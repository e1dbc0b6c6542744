tb_test(engine_tween_tests LABEL engine SOURCES ${TB_TEST_DIR}/tween_test.cpp LIBS engine_tween)
