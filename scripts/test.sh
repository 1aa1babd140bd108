#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# Without debug information (the app and kits included): less to compile and link.
"$top/scripts/build.sh" -DHVN_TEST_DEBUG_INFO=OFF
cd "${HVN_BUILD_DIR:-$top/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
