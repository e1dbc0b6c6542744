# Progression: winning, losing, continuing and restarting, and the bot on the lose panel.
tb_test(gameplay_progression_tests LABEL gameplay
  SOURCES ${TB_TEST_DIR}/progression_win_test.cpp ${TB_TEST_DIR}/progression_lose_test.cpp
  LIBS gameplay content engine_input tb_httplib rateus)
