hvn_bench(NAME bench_mailroom SOURCES bench_mailroom.cpp LIBS EmailKit)
