# libical (Debian's libical-dev) is the yardstick only: nothing but this benchmark links it.
pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET libical)
# Paths here are relative to bench/, so the source is named from the top of the tree.
hvn_bench(NAME bench_feed SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_feed.cpp LIBS CalendarKit PkgConfig::LIBICAL)
