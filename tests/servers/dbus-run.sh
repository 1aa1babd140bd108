#!/usr/bin/env bash
# dbus-run.sh [--system] command...
# Runs the command on a private session bus without service activation, in a temporary HOME and
# XDG_RUNTIME_DIR (nothing of the real user's is reached). With --system a second private bus stands
# in for the system bus (DBUS_SYSTEM_BUS_ADDRESS), so a test can play logind on it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
system=0
if [ "${1:-}" = "--system" ]; then system=1; shift; fi

tmp=$(mktemp -d /tmp/hvn-dbus.XXXXXX)
sys_pid=""
cleanup() {
  [ -n "$sys_pid" ] && kill "$sys_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/home/.config" \
       XDG_DATA_HOME="$tmp/home/.local/share" XDG_CACHE_HOME="$tmp/home/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [ $system -eq 1 ]; then
  exec 5>"$tmp/system-bus"
  dbus-daemon --config-file="$here/dbus-noactivation.conf" --nofork --print-address=5 \
    >"$tmp/system-bus.log" 2>&1 &
  sys_pid=$!
  exec 5>&-
  deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
  while [ $SECONDS -lt $deadline ]; do [ -s "$tmp/system-bus" ] && break; sleep 0.05; done
  [ -s "$tmp/system-bus" ] || { echo "private system bus did not start" >&2; cat "$tmp/system-bus.log" >&2; exit 1; }
  DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$tmp/system-bus")
  export DBUS_SYSTEM_BUS_ADDRESS
fi

# Not exec: the trap must still run to stop the system bus and remove the folder.
dbus-run-session --config-file="$here/dbus-noactivation.conf" -- "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
