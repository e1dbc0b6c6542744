# The ad vocabulary, identifiers, event log and the global facade.
tb_test(ads_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/ads_logger_test.cpp ${TB_TEST_DIR}/global_ads_test.cpp
          ${TB_TEST_DIR}/ads_config_test.cpp
  LIBS ads)
