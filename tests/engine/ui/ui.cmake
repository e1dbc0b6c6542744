# The UI: layout, groups, hit tests and pointer dispatch, controls, text, the draw list, tweens.
tb_test(engine_ui_tests LABEL ui
  SOURCES ${TB_TEST_DIR}/ui_layout_test.cpp ${TB_TEST_DIR}/ui_events_test.cpp
          ${TB_TEST_DIR}/ui_draw_test.cpp ${TB_TEST_DIR}/ui_controls_test.cpp
  LIBS engine_ui)
tb_test(engine_ui_render_tests LABEL ui SOURCES ${TB_TEST_DIR}/ui_render_test.cpp
  LIBS engine_ui engine_render)
