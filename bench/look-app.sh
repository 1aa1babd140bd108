#!/usr/bin/env bash
# look-app.sh [build-dir] — the real app's resident memory around five screen looks, as a student
# makes them: the hub with the screen tool on (its welcome seen) on a fresh home, private bus, a
# 1920x1080 Xvfb display with openbox, a window full of text in front (bench_look --window). Each
# look is the shortcut Alt+Space (through XTest), seven seconds to read, the shortcut again to close
# the panel; the fifth look stays open, as the student reads it. Reports VmRSS before the first
# look, right after the fifth and 70 s later (the text engine is let go after a minute), per run and
# the median. HVN_BENCH_RUNS (default 3) runs; HVN_LOOK_CLOSE=1 closes the panel after the fifth
# look too; HVN_BENCH_SMAPS=file keeps the last run's /proc/<pid>/smaps (and file.before).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside" ]; then
  app=$2 window=$3
  mkdir -p "$XDG_CONFIG_HOME/halvenor" "$XDG_DATA_HOME/Glintara"
  printf '[General]\nhubOn-calendar=true\nhubOn-email=false\nhubOn-screen=true\n' \
    >"$XDG_CONFIG_HOME/halvenor/Halvenor.ini"
  echo '{"settings": {"welcomed": true}, "todos": []}' >"$XDG_DATA_HOME/Glintara/data.json"
  HVN_LOOK_DISPLAY=1 "$window" --window >/dev/null 2>&1 &
  wpid=$!
  sleep 2
  "$app" >/dev/null 2>&1 &
  apid=$!
  trap 'kill $apid $wpid 2>/dev/null || true' EXIT
  sleep 12
  rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$apid/status"; }
  keep() { [ -z "${HVN_BENCH_SMAPS:-}" ] || cp "/proc/$apid/smaps" "$HVN_BENCH_SMAPS$1"; }
  wid=$(xdotool search --pid $wpid --onlyvisible | head -1)
  front() { xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true; sleep 1; }
  front
  sleep 2
  before=$(rss)
  keep .before
  for i in 1 2 3 4 5; do
    xdotool key alt+space
    sleep 7
    if [ $i -lt 5 ] || [ "${HVN_LOOK_CLOSE:-0}" = 1 ]; then
      xdotool key alt+space
      front
    fi
  done
  right=$(rss)
  sleep 70
  later=$(rss)
  keep ""
  echo "$before $right $later"
  exit 0
fi

build=$(cd "${1:-$here/../build}" && pwd)
runs=${HVN_BENCH_RUNS:-3}
for n in $(seq "$runs"); do
  HVN_XVFB_SCREEN=1920x1080x24 "$here/../tests/servers/dbus-run.sh" "$here/../tests/servers/xvfb-run.sh" \
    "$here/../tests/servers/openbox-run.sh" --rc "$here/../tests/servers/openbox-quiet.xml" "$here/look-app.sh" --inside "$build/halvenor" \
    "$build/bench/bench_look"
done | awk '
  { b[NR] = $1; r[NR] = $2; l[NR] = $3; d[NR] = $3 - $1
    printf "run %d: before %.1f MiB, after five looks %.1f, 70 s later %.1f (%+.1f)\n", NR, $1, $2, $3, $3 - $1 }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  END { if (NR) printf "median: before %.1f MiB, after five looks %.1f, 70 s later %.1f (%+.1f)\n",
          median(b, NR), median(r, NR), median(l, NR), median(d, NR) }'
