# End-to-end runs of the game on its data folder: read-only, two games, file-system faults.
tb_test(launcher_data_folder_tests LABEL app
  SOURCES ${TB_TEST_DIR}/data_folder_e2e_test.cpp
  LIBS)
add_dependencies(launcher_data_folder_tests tollbrook)
