# Scene reloads that keep their progress.
tb_test(app_hardening_tests LABEL app
  SOURCES ${TB_TEST_DIR}/scene_reload_test.cpp
  LIBS app base content)
