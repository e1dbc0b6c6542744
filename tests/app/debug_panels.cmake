# The debug panels in their window, on a headless engine with the ad stand-ins.
tb_test(app_debug_panels_tests LABEL app
  SOURCES ${TB_TEST_DIR}/debug_panels_test.cpp
  LIBS content ads standins gameplay crosspromo)
