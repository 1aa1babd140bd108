# GMime (Debian's libgmime-3.0-dev) is the yardstick only: nothing but this benchmark links it.
pkg_check_modules(GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
hvn_bench(NAME bench_mime SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_mime.cpp LIBS EmailKit PkgConfig::GMIME)
