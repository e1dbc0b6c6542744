tb_test(engine_platform_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/platform_files_test.cpp ${TB_TEST_DIR}/platform_facts_test.cpp
          ${TB_TEST_DIR}/platform_resources_test.cpp ${TB_TEST_DIR}/settings_test.cpp
  LIBS engine_platform)
