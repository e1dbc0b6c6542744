tb_test(engine_scene_tests LABEL engine SOURCES ${TB_TEST_DIR}/scene_service_test.cpp
  LIBS engine_scene)
