# The alternative global ad strategies, the native ad manager and the day placements.
tb_test(ads_strategy_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/native_ads_test.cpp ${TB_TEST_DIR}/strategies_test.cpp
  LIBS ads standins sdk)
# The strategies that stand on the cross-promotion module, with its views.
tb_test(ads_cross_strategy_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/cross_strategies_test.cpp
  LIBS ads standins crosspromo content)
