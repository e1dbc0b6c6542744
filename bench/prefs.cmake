tb_bench(bench_prefs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_prefs.cpp LIBS engine_prefs)
