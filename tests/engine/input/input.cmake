# Pointer, touch and key state per frame, and the scripted input source.
tb_test(engine_input_tests LABEL input SOURCES ${TB_TEST_DIR}/input_test.cpp LIBS engine_input)
