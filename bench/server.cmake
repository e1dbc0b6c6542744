tb_bench(bench_server SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_server.cpp LIBS tbserver)
