hvn_bench(NAME bench_mime SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_mime.cpp LIBS EmailKit)
