#!/usr/bin/env bash
# atspi-run.sh command...
# Runs the command with the accessibility bus a screen reader talks to: at-spi2-core's bus launcher
# on the session bus (run it under dbus-run.sh, which has no service activation), its own bus and
# registry, and Qt's bridge switched on. Stops the launcher (and with it that bus and the registry)
# afterwards.
#
# Qt 6.4 must find the bus as on a desktop (the launcher on the session bus, or the AT_SPI_BUS
# property the launcher puts on the X root window): given AT_SPI_BUS_ADDRESS it connects before its
# bridge listens and never registers the application.
set -euo pipefail
tmp=$(mktemp -d /tmp/hvn-atspi.XXXXXX)
launcher_pid=""
cleanup() {
  if [ -n "$launcher_pid" ]; then kill "$launcher_pid" 2>/dev/null || true; wait "$launcher_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# Its output goes to a file: a daemon must not hold the test runner's pipes.
env -u AT_SPI_BUS_ADDRESS /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$tmp/launcher.log" 2>&1 &
launcher_pid=$!
address=""
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ' || true)
  [ -n "$address" ] && break
  sleep 0.05
done
[ -n "$address" ] || { echo "the accessibility bus did not start" >&2; cat "$tmp/launcher.log" >&2; exit 1; }

unset AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
