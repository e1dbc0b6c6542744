tb_bench(bench_progression SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_progression.cpp
  LIBS gameplay content)
