#!/usr/bin/env bash
# keyring-run.sh command...
# Runs the command with a real Secret Service: gnome-keyring-daemon (secrets component only), its
# "login" keyring created and unlocked headless, on a private session bus in a temporary HOME. The
# daemon ends by itself when the private bus goes away.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--inside" ]; then
  exec "$here/dbus-run.sh" --system "$0" --inside "$@"
fi
shift
# The daemon goes on by itself past this script: its output goes to a file, never to the pipes CTest
# reads until every holder has closed them.
eval "$(printf 'hvn-test-keyring' | gnome-keyring-daemon --unlock --components=secrets 2>>"$HOME/keyring.log")"
export GNOME_KEYRING_CONTROL
# Until the service answers, however slow the machine (a count of tries is no measure of time).
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
  [ $SECONDS -lt $deadline ] || { echo "the keyring did not start" >&2; cat "$HOME/keyring.log" >&2; exit 1; }
  sleep 0.05
done
"$@"
