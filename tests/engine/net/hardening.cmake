# What a hostile server sends.
tb_test(engine_net_hardening_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/net_hardening_test.cpp
  LIBS engine_net)
