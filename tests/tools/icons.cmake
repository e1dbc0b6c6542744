# The committed UI pictures against what the icons tool paints, and the game loading them.
tb_test(tools_icons_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/icons_test.cpp
  LIBS tb_iconart content)
