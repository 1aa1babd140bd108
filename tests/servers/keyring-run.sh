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
eval "$(printf 'hvn-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.05
done
"$@"
