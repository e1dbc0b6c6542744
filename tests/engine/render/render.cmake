# Offscreen tests draw real frames through Mesa's EGL; they fail (never skip) without it.
tb_test(test_render_frame LABEL render
  SOURCES ${TB_TEST_DIR}/frame_test.cpp ${TB_TEST_DIR}/ui_quads_test.cpp
    ${TB_TEST_DIR}/screenshot_test.cpp
  LIBS engine_render)
tb_test(test_render_window LABEL render
  SOURCES ${TB_TEST_DIR}/window_test.cpp
  LIBS engine_render engine_input PkgConfig::SDL2)
tb_test(test_render_scene LABEL render
  SOURCES ${TB_TEST_DIR}/camera_test.cpp ${TB_TEST_DIR}/mesh_test.cpp
    ${TB_TEST_DIR}/material_test.cpp ${TB_TEST_DIR}/animator_test.cpp
    ${TB_TEST_DIR}/particles_test.cpp ${TB_TEST_DIR}/trail_test.cpp
  LIBS engine_render)
