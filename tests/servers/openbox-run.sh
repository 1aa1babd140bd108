#!/usr/bin/env bash
# openbox-run.sh [--rc FILE] command...
# Runs the command with openbox managing the display named by DISPLAY (see xvfb-run.sh), so that
# windows get frames, focus and placement as on a desktop without a compositor, and stops openbox
# afterwards. The configuration is HVN_OPENBOX_RC, else FILE, else openbox's stock one (which binds
# Alt+Space, as a desktop's does); never the user's.
#
# The command starts only once openbox has finished starting: it announces itself on the root
# window (_NET_SUPPORTING_WM_CHECK) some milliseconds before that, and a window mapped in between
# is adopted but never focused. Openbox runs its --startup command at the very end of its start.
set -euo pipefail
tmp=$(mktemp -d /tmp/hvn-openbox.XXXXXX)
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

rc=""
if [ "${1:-}" = "--rc" ]; then rc=$2; shift 2; fi
rc=${HVN_OPENBOX_RC:-$rc}
config=()
[ -n "$rc" ] && config=(--config-file "$rc")
# An empty configuration folder: nothing of the user's is read.
XDG_CONFIG_HOME="$tmp" openbox --sm-disable "${config[@]}" --startup "touch $tmp/ready" \
  >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ] && [ ! -e "$tmp/ready" ]; do
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.02
done
[ -e "$tmp/ready" ] || { echo "openbox did not start" >&2; cat "$tmp/openbox.log" >&2; exit 1; }
"$@"
