tb_test(content_data_tests LABEL content
  SOURCES ${TB_TEST_DIR}/content_data_test.cpp ${TB_TEST_DIR}/loading_bar_test.cpp
  LIBS content gameplay engine_input)

tb_test(content_play_feel_tests LABEL content
  SOURCES ${TB_TEST_DIR}/play_feel_test.cpp
  LIBS content gameplay engine_input)
target_include_directories(content_play_feel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/gameplay)

tb_test(content_layout_tests LABEL content
  SOURCES ${TB_TEST_DIR}/layout_test.cpp
  LIBS content gameplay standins engine_input)
target_include_directories(content_layout_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/gameplay)
