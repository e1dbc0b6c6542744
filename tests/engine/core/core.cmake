# The engine runtime: objects and components, their lifecycle, destruction, search, transforms,
# events and per-run state.
tb_test(engine_core_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/core_lifecycle_test.cpp ${TB_TEST_DIR}/core_destroy_test.cpp
          ${TB_TEST_DIR}/core_find_test.cpp ${TB_TEST_DIR}/core_transform_test.cpp
          ${TB_TEST_DIR}/core_event_test.cpp
  LIBS engine_core)
