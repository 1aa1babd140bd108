#!/usr/bin/env bash
# with-openbox.sh command... — runs the command with openbox managing the current X display
# (started by xvfb-run.sh), once openbox has announced itself on the root window. HVN_OPENBOX_RC
# names another configuration (the stock one binds Alt+Space, as a desktop's does).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp /tmp/hvn-openbox.XXXXXX)
openbox --sm-disable --config-file "${HVN_OPENBOX_RC:-$here/openbox-rc.xml}" >"$log" 2>&1 &
wm=$!
cleanup() { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "openbox did not start" >&2; cat "$log" >&2; exit 1; }
"$@"
