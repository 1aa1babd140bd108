hvn_bench(NAME bench_assistant SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_assistant.cpp LIBS ScreenKit)
target_include_directories(bench_assistant PRIVATE ${CMAKE_SOURCE_DIR}/tests/ScreenKit)
