#!/usr/bin/env bash
# Builds build-asan/ (or $HVN_SANITIZE_BUILD_DIR) with clang-16, AddressSanitizer and
# UndefinedBehaviorSanitizer over every source, coroutines included, and runs the whole CTest suite
# there. Any report ends its program with an error, so a finding fails its test. Arguments go to
# ctest (e.g. -R tst_store).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${HVN_SANITIZE_BUILD_DIR:-$top/build-asan}
"$top/scripts/setup.sh"
HVN_BUILD_DIR=$build "$top/scripts/build.sh" -DHVN_SANITIZE=ON -DHVN_TEST_DEBUG_INFO=ON \
  -DHVN_TEST_TIMEOUT_SCALE=3
# Leaks are left out: Qt, fontconfig and D-Bus keep caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:suppressions=$top/tests/sanitizers/asan.supp
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
