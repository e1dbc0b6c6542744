tb_bench(bench_promo SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_promo.cpp
  LIBS content crosspromo engine_video engine_render)
