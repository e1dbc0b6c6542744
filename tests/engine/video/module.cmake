# The FFmpeg module: loaded by the decoder on first use, failing cleanly when it cannot be, and
# never linked into a program.
foreach(stub IN ITEMS without_entry other_version)
  add_library(video_module_${stub} MODULE ${TB_TEST_DIR}/fixtures/module_stub.cpp)
  target_include_directories(video_module_${stub} PRIVATE ${PROJECT_SOURCE_DIR})
  tb_strict(video_module_${stub})
endforeach()
target_compile_definitions(video_module_other_version PRIVATE TB_STUB_ENTRY)

tb_test(engine_video_module_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/video_module_test.cpp
  LIBS engine_video engine_platform engine_log)
add_dependencies(engine_video_module_tests tollbrook video_module_without_entry
  video_module_other_version)
target_compile_definitions(engine_video_module_tests PRIVATE
  TB_GAME="$<TARGET_FILE:tollbrook>"
  TB_VIDEO_MODULE="$<TARGET_FILE:engine_video_ffmpeg>"
  TB_STUB_WITHOUT_ENTRY="$<TARGET_FILE:video_module_without_entry>"
  TB_STUB_OTHER_VERSION="$<TARGET_FILE:video_module_other_version>")
