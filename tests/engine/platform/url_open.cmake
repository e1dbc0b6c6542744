# The engine's one URL opener: schemes per platform, the simulated phones' record.
tb_test(engine_url_open_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/platform_url_test.cpp
  LIBS engine_platform)
