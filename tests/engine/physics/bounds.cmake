# Bounds of moved colliders without a body.
tb_test(engine_physics_bounds_tests LABEL physics
  SOURCES ${TB_TEST_DIR}/bounds_test.cpp
  LIBS engine_physics)
