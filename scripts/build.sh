#!/usr/bin/env bash
# Configures and builds into build/ (or $HVN_BUILD_DIR) with clang-16 (or $HVN_CXX, e.g. g++):
# g++ 12 destroys temporaries inside co_await expressions twice.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${HVN_BUILD_DIR:-$top/build}
cxx=${HVN_CXX:-clang++-16}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
# Automoc misses Q_OBJECT headers that a re-glob adds to an existing build: make it rescan.
find "$build" -maxdepth 1 -name '*_autogen' -type d -exec rm -f {}/timestamp \;
cmake --build "$build"
