# Physics layers that ignore each other.
tb_test(engine_physics_layer_tests LABEL physics
  SOURCES ${TB_TEST_DIR}/layer_test.cpp
  LIBS engine_physics)
