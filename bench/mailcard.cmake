hvn_bench(NAME bench_mailcard SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_mailcard.cpp LIBS EmailKit)
