hvn_bench(NAME bench_hotkey SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_hotkey.cpp LIBS ScreenKit)
