tb_bench(bench_physics SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_physics.cpp LIBS engine_physics)
