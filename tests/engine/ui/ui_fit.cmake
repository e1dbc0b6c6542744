# Sliced images, texts that shrink to fit, the safe-area fitter.
tb_test(engine_ui_fit_tests LABEL ui SOURCES ${TB_TEST_DIR}/ui_fit_test.cpp LIBS engine_ui)
