# The queue lane through losses, continues, replays and wins, and the parked cars leaving.
tb_test(gameplay_lane_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/lane_test.cpp
  LIBS gameplay content engine_input tb_httplib rateus)
