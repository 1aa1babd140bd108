hvn_bench(NAME bench_tab SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_tab.cpp LIBS CalendarKit)
