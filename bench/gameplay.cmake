tb_bench(bench_gameplay SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_gameplay.cpp
  LIBS gameplay content)
