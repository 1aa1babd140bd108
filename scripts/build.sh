#!/usr/bin/env bash
# Configures and builds into build/ (or $HVN_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${HVN_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# Automoc misses Q_OBJECT headers that a re-glob adds to an existing build: make it rescan.
find "$build" -maxdepth 1 -name '*_autogen' -type d -exec rm -f {}/timestamp \;
cmake --build "$build"
