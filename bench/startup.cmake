# Launch to the first offscreen frame, against a bare SDL window with a GL context cleared once.
tb_bench(bench_startup SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_startup.cpp
  LIBS PkgConfig::SDL2)
