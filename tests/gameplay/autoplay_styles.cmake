# The bot's styles, the panels every style answers, the run limits; and whole headless runs of the
# game binary with the bot.
tb_test(gameplay_autoplay_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/autoplay_styles_test.cpp
  LIBS gameplay content engine_input rateus)
tb_test(gameplay_autoplay_run_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/autoplay_run_test.cpp
  LIBS gameplay)
add_dependencies(gameplay_autoplay_run_tests tollbrook)
