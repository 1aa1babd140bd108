hvn_bench(NAME bench_brain SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_brain.cpp LIBS EmailKit)
