#!/usr/bin/env bash
# openbox-run.sh command...
# Runs the command with openbox managing the display named by DISPLAY (see xvfb-run.sh), so that
# windows get frames and placement as on a desktop without a compositor. Waits until openbox has
# taken the display, and stops it afterwards.
set -euo pipefail
tmp=$(mktemp -d /tmp/hvn-openbox.XXXXXX)
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# An empty configuration folder: openbox's defaults, nothing of the user's.
XDG_CONFIG_HOME="$tmp" openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "openbox did not start" >&2; cat "$tmp/openbox.log" >&2; exit 1; }
"$@"
