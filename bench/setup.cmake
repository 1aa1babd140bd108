hvn_bench(NAME bench_setup SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_setup.cpp LIBS CalendarKit)
