# Every model answer shape against a server that never stops, through both model clients.
hvn_bench(NAME bench_model_bounds SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_model_bounds.cpp LIBS Platform)
