#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
cd "${HVN_BUILD_DIR:-$top/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
