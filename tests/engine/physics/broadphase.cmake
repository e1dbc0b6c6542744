# The broadphase grown past its first size.
tb_test(engine_physics_broadphase_tests LABEL physics
  SOURCES ${TB_TEST_DIR}/broadphase_test.cpp
  LIBS engine_physics)
