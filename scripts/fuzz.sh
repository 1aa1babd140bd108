#!/usr/bin/env bash
# Runs every libFuzzer target (or those named) for SECONDS each, at low priority, two at a time.
#   scripts/fuzz.sh SECONDS [target...]      e.g. scripts/fuzz.sh 1800 ics imap
# Configures and builds build-fuzz/ with clang-16 first. Each target also stops after HVN_FUZZ_RUNS
# executions (default: no limit). Per target, in build-fuzz/fuzz/<target>/: the log (its last
# lines give executions, executions per second and covered edges), the corpus the run grew, and
# any crash input. A crash input belongs in tests/fuzz/crashes/<target>/ once its fault is fixed.
set -uo pipefail
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [target...]" >&2
  exit 2
fi
seconds=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
build=${HVN_FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=${HVN_FUZZ_JOBS:-2}
runs=${HVN_FUZZ_RUNS:--1}
max_len=${HVN_FUZZ_MAX_LEN:-16384}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHVN_FUZZ=ON >/dev/null || exit 1
mapfile -t lines <"$build/fuzz-targets.txt"
declare -A seeds
names=()
for line in "${lines[@]}"; do
  read -r name dirs <<<"$line"
  seeds[$name]=$dirs
  names+=("$name")
done
if [[ $# -gt 0 ]]; then
  for name in "$@"; do
    [[ -n ${seeds[$name]+x} ]] || { echo "no fuzz target '$name' (have: ${names[*]})" >&2; exit 2; }
  done
  names=("$@")
fi
nice -n 19 cmake --build "$build" -j4 --target "${names[@]/#/fuzz_}" >/dev/null || exit 1

run() {
  local name=$1 out=$build/fuzz/$1
  mkdir -p "$out/corpus" "$out/crashes"
  # shellcheck disable=SC2086 # seed folders are one word each
  nice -n 19 "$build/tests/fuzz_$name" -max_total_time="$seconds" -runs="$runs" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/crashes/" \
    "$out/corpus" ${seeds[$name]} >"$out/log" 2>&1
  local rc=$?
  local stats
  stats=$(grep -E '^(#[0-9]+.*(DONE|cov:)|stat::number_of_executed_units|stat::average_exec_per_sec)' "$out/log" |
    tail -3 | tr '\n' ' ')
  if [[ $rc -eq 0 ]]; then echo "clean  $name: $stats"; else echo "FAULT  $name (exit $rc): see $out/log"; fi
  return $rc
}

failed=0
pids=()
for name in "${names[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || failed=1; done
  run "$name" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
