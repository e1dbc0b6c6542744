tb_bench(bench_heaviest_stage SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_heaviest_stage.cpp
  LIBS gameplay content)
