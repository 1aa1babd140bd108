# Start-up to the hub window mapped, and idle memory, of the real program (needs X and a bus).
hvn_bench(NAME bench_hub SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_hub.cpp LIBS Qt6::Core PkgConfig::XCB)
target_compile_definitions(bench_hub PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(bench_hub halvenor)
add_executable(bare_tray ${CMAKE_SOURCE_DIR}/bench/bare_tray.cpp)
target_link_libraries(bare_tray PRIVATE Qt6::Widgets)
target_compile_definitions(bench_hub PRIVATE HVN_BARE="$<TARGET_FILE:bare_tray>")
add_dependencies(bench_hub bare_tray)
# The yardstick again with every shared library the app loads at start (nothing of ours runs): what
# the libraries alone cost. Give either one --text for a window with one wrapped line of text.
add_executable(bare_tray_libs ${CMAKE_SOURCE_DIR}/bench/bare_tray.cpp)
target_link_libraries(bare_tray_libs PRIVATE Qt6::Widgets HalvenorHub)
target_link_options(bare_tray_libs PRIVATE LINKER:--no-as-needed)
add_dependencies(bench_hub bare_tray_libs)
