hvn_bench(NAME bench_imap SOURCES bench_imap.cpp LIBS EmailKit)
