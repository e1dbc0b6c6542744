# `cmake --install` into a temporary prefix, moved elsewhere: the tree names no path of the build
# or the sources, and the game and a promo video play from it.
tb_test(tools_install_tests LABEL tools
  SOURCES ${TB_TEST_DIR}/install_test.cpp
  LIBS)
# Everything that is installed: the default target builds it all before the tests run.
add_dependencies(tools_install_tests tollbrook tollbrook-server promoshot engine_video_ffmpeg)
target_compile_definitions(tools_install_tests PRIVATE TB_CMAKE="${CMAKE_COMMAND}"
  TB_SANITIZED=$<BOOL:${TOLLBROOK_SANITIZE}>)
