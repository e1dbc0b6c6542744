# Clips, sources and the master volume on the null backend, and the mixer on SDL's dummy device.
tb_test(engine_audio_tests LABEL audio SOURCES ${TB_TEST_DIR}/audio_test.cpp LIBS engine_audio)
