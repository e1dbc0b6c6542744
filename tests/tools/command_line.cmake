# Every program's command line: --help, --version from the project's version, refused arguments
# exit 2 and write nothing; the revision the version names follows the checkout.
tb_test(tools_command_line_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/command_line_test.cpp
  LIBS tb_version)
add_dependencies(tools_command_line_tests tollbrook tollbrook-server levelcheck gameshot promoshot
  promoclip layercheck carpictures icons contentcheck adchaos)
target_compile_definitions(tools_command_line_tests PRIVATE
  TB_PROJECT_VERSION="${PROJECT_VERSION}" TB_CMAKE="${CMAKE_COMMAND}")
