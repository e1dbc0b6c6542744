# Cars: movers, the crossing zone, the car effects, coins, the shop, the car cycle, the bot.
tb_test(gameplay_cars_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/movement_test.cpp ${TB_TEST_DIR}/car_effects_test.cpp
          ${TB_TEST_DIR}/safe_area_test.cpp ${TB_TEST_DIR}/car_cycle_test.cpp
          ${TB_TEST_DIR}/coins_test.cpp ${TB_TEST_DIR}/shop_test.cpp
          ${TB_TEST_DIR}/autoplay_test.cpp ${TB_TEST_DIR}/lifetime_test.cpp
  LIBS gameplay content engine_input engine_physics)
