tb_bench(bench_cars SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_cars.cpp
  LIBS gameplay content engine_physics)
