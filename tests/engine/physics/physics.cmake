# Bodies, colliders, contact and trigger reports on the headless engine.
tb_test(engine_physics_tests LABEL physics
  SOURCES ${TB_TEST_DIR}/rigidbody_test.cpp ${TB_TEST_DIR}/collider_test.cpp
          ${TB_TEST_DIR}/contact_test.cpp ${TB_TEST_DIR}/trigger_test.cpp
          ${TB_TEST_DIR}/physics_lifecycle_test.cpp
  LIBS engine_physics)
