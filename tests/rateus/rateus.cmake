tb_test(rateus_tests LABEL rateus
  SOURCES ${TB_TEST_DIR}/rateus_test.cpp
  LIBS rateus content)
