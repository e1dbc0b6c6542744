# The audio device opened off the main thread.
tb_test(engine_audio_open_tests LABEL audio SOURCES ${TB_TEST_DIR}/audio_open_test.cpp
  LIBS engine_audio)
