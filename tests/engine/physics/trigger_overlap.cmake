# Triggers against boxes and spheres, turned, offset under a body, asleep inside.
tb_test(engine_physics_trigger_overlap_tests LABEL physics
  SOURCES ${TB_TEST_DIR}/trigger_overlap_test.cpp
  LIBS engine_physics)
