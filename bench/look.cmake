hvn_bench(NAME bench_look SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_look.cpp LIBS ScreenKit Qt6::Test)
target_include_directories(bench_look PRIVATE ${CMAKE_SOURCE_DIR}/tests/ScreenKit)
target_compile_definitions(bench_look PRIVATE HVN_BENCH_DIR="${CMAKE_SOURCE_DIR}/bench")
