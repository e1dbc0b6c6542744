# The SDK plugged into the ad layer below it. A binary of its own: the connection is process-wide
# and its first test needs a process where nothing has connected yet.
tb_test(sdk_ads_connection_tests LABEL sdk
  SOURCES ${TB_TEST_DIR}/ads_connection_test.cpp
  LIBS sdk ads standins)
