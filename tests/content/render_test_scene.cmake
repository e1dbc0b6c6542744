# The renderer's test scene, drawn offscreen with the render tests' fixture.
tb_test(content_render_test_scene_tests LABEL content
  SOURCES ${TB_TEST_DIR}/render_test_scene_test.cpp
  LIBS content engine_render engine_scene)
target_include_directories(content_render_test_scene_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/engine/render)
