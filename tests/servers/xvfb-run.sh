#!/usr/bin/env bash
# xvfb-run.sh command...
# Runs the command on a fresh Xvfb display (no window manager) with Qt's xcb platform. Xvfb picks a
# free display number itself (-displayfd), so parallel test runs never race for one, as they can
# with xvfb-run -a. Only local clients can connect (-nolisten tcp). HVN_XVFB_SCREEN sets the screen
# (default 1280x800x24).
set -euo pipefail
tmp=$(mktemp -d /tmp/hvn-xvfb.XXXXXX)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 6>"$tmp/display"
Xvfb -displayfd 6 -screen 0 "${HVN_XVFB_SCREEN:-1280x800x24}" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 6>&-
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
