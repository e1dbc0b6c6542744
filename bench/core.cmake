tb_bench(bench_core SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_core.cpp
  LIBS engine_routine engine_tween)
