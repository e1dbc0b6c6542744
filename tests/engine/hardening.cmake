# The data folder (read-only, one writer, stale temporaries, stored ranges, the inspector), the
# settings' ranges and what a hostile server sends.
tb_test(engine_hardening_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/prefs_hardening_test.cpp ${TB_TEST_DIR}/folder_hardening_test.cpp
  LIBS engine_prefs engine_platform SQLite::SQLite3)
tb_test(engine_net_hardening_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/net_hardening_test.cpp
  LIBS engine_net)
