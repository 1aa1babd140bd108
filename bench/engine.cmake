# Paths here are relative to bench/, so the source is named from the top of the tree.
hvn_bench(NAME bench_engine SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_engine.cpp LIBS CalendarKit)
