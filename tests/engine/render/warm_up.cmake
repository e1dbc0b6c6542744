# The renderer's warm-up draws of the first frames, offscreen.
tb_test(test_render_warm_up LABEL render
  SOURCES ${TB_TEST_DIR}/warm_up_test.cpp
  LIBS engine_render)
