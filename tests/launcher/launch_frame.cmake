# The game's launch frame against its pre-loading screen, offscreen.
tb_test(launcher_launch_frame_tests LABEL app
  SOURCES ${TB_TEST_DIR}/launch_frame_e2e_test.cpp
  LIBS tb_stb_impl)
add_dependencies(launcher_launch_frame_tests tollbrook)
