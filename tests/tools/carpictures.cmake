# The committed shop pictures against what the carpictures tool renders.
tb_test(tools_carpictures_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/carpictures_test.cpp
  LIBS tb_carpictures content engine_render)
