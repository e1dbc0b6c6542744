# The game's start refuses bad values of the keys its modules own.
tb_test(launcher_settings_checks_tests LABEL app
  SOURCES ${TB_TEST_DIR}/settings_checks_test.cpp
  LIBS)
add_dependencies(launcher_settings_checks_tests tollbrook)
