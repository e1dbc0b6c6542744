# The module, its controllers and views on a headless engine with the shipped templates.
tb_test(crosspromo_views_tests LABEL crosspromo
  SOURCES ${TB_TEST_DIR}/views_test.cpp
  LIBS crosspromo content standins tb_httplib)
