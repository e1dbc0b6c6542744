# Uniform draws that repeat across standard libraries.
tb_test(engine_uniform_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/uniform_test.cpp
  LIBS engine_core)
