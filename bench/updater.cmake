# Paths here are relative to bench/, so the source is named from the top of the tree.
hvn_bench(NAME bench_updater SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_updater.cpp LIBS HalvenorUpdater)
