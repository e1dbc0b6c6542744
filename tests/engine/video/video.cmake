# The video player: FFmpeg decode on a worker, frames on the video's clock, sound to a source.
tb_test(engine_video_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/video_player_test.cpp
  LIBS engine_video engine_platform engine_audio)
