tb_bench(bench_log SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_log.cpp LIBS engine_log)
