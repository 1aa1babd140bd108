#!/usr/bin/env bash
# Sets up, builds and starts Halvenor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
exec "${HVN_BUILD_DIR:-$top/build}/halvenor"
