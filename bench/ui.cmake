# Building the UI draw list and hit-testing a screen of 50 elements.
tb_bench(bench_ui SOURCES ${PROJECT_SOURCE_DIR}/bench/ui.cpp LIBS engine_ui)
