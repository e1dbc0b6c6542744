# libcurl loaded by the HTTP worker: a library that is missing or incomplete, requests made while
# it loads, and no program of the build linking it.
tb_test(engine_net_loading_tests LABEL engine
  SOURCES ${TB_TEST_DIR}/net_loading_test.cpp
  LIBS engine_net tb_httplib)
target_include_directories(engine_net_loading_tests SYSTEM PRIVATE
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
# The link check reads the game's executable, so it must be built first.
add_dependencies(engine_net_loading_tests tollbrook)
