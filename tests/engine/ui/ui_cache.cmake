# The UI's flat copy of its trees, and the cached group chains of controls, as the trees change.
tb_test(engine_ui_cache_tests LABEL ui
  SOURCES ${TB_TEST_DIR}/ui_cache_test.cpp
  LIBS engine_ui)
