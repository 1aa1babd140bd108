hvn_bench(NAME bench_markdown SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_markdown.cpp LIBS ScreenKit)
