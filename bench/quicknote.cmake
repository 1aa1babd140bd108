hvn_bench(NAME bench_quicknote SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_quicknote.cpp LIBS CalendarKit)
