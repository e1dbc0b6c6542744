# The engine runtime: objects and components, time, log, routines, tweens and scenes.
tb_test(engine_core_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/core_lifecycle_test.cpp ${TB_TEST_DIR}/core_destroy_test.cpp
          ${TB_TEST_DIR}/core_find_test.cpp ${TB_TEST_DIR}/core_transform_test.cpp
  LIBS engine_core)
tb_test(engine_time_tests LABEL engine SOURCES ${TB_TEST_DIR}/time_test.cpp LIBS engine_core)
tb_test(engine_log_tests LABEL engine SOURCES ${TB_TEST_DIR}/log_test.cpp LIBS engine_core)
tb_test(engine_routine_tests LABEL engine SOURCES ${TB_TEST_DIR}/routine_test.cpp
  LIBS engine_routine)
tb_test(engine_tween_tests LABEL engine SOURCES ${TB_TEST_DIR}/tween_test.cpp LIBS engine_tween)
tb_test(engine_scene_tests LABEL engine SOURCES ${TB_TEST_DIR}/scene_service_test.cpp
  LIBS engine_scene)
