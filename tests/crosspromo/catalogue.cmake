# The promo catalogue: reading, caching, loading over HTTP on loopback, file names.
tb_test(crosspromo_load_tests LABEL crosspromo
  SOURCES ${TB_TEST_DIR}/load_test.cpp ${TB_TEST_DIR}/catalogue_test.cpp
  LIBS crosspromo tb_httplib)
