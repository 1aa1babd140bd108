#!/usr/bin/env bash
# hotkey-xvfb.sh command... — runs the command on a fresh Xvfb display managed by openbox.
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/look-xvfb.sh" "$here/../tests/servers/openbox-run.sh" --rc "$here/../tests/servers/openbox-quiet.xml" "$@"
