# The start-up with each configured ad strategy.
tb_test(app_strategy_startup_tests LABEL app
  SOURCES ${TB_TEST_DIR}/strategy_startup_test.cpp
  LIBS content ads standins crosspromo)
