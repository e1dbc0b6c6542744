# The preference store on a hostile data folder: read-only, one writer, stored ranges, the inspector.
tb_test(engine_hardening_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/prefs_hardening_test.cpp
  LIBS engine_prefs engine_platform SQLite::SQLite3)
