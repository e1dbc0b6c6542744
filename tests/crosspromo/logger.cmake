# The cross-promotion event log.
tb_test(crosspromo_logger_tests LABEL crosspromo
  SOURCES ${TB_TEST_DIR}/cross_promo_logger_test.cpp LIBS crosspromo)
