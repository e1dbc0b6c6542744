# The data folder (one writer, stale temporaries) and a settings file that is a folder.
tb_test(engine_folder_hardening_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/folder_hardening_test.cpp
  LIBS engine_platform)
