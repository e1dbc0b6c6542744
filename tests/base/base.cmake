# Singletons and per-run state, the pause watcher, timers and time scaling.
tb_test(base_tests LABEL base
  SOURCES ${TB_TEST_DIR}/singleton_test.cpp ${TB_TEST_DIR}/pause_timers_test.cpp
  LIBS base session engine_scene)
# The visual and UI helpers, and references to destroyed objects.
tb_test(base_helpers_tests LABEL base
  SOURCES ${TB_TEST_DIR}/helpers_test.cpp ${TB_TEST_DIR}/billboard_lifetime_test.cpp
  LIBS base standins)
