tb_bench(bench_realplay SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_realplay.cpp
  LIBS gameplay content)
