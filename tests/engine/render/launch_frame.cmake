# The launch frames that show one colour before the first UI frame, offscreen.
tb_test(test_render_launch_frame LABEL render
  SOURCES ${TB_TEST_DIR}/launch_frame_test.cpp
  LIBS engine_render)
