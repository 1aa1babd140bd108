hvn_bench(NAME bench_store SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_store.cpp LIBS CalendarKit)
