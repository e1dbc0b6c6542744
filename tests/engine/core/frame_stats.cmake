# The engine's own timings for --stats.
tb_test(engine_frame_stats_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/frame_stats_test.cpp
  LIBS engine_core)
