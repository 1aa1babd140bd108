#!/usr/bin/env bash
# look-xvfb.sh command... — runs the command on a fresh 1920x1080 Xvfb display of its own.
here=$(cd "$(dirname "$0")" && pwd)
HVN_XVFB_SCREEN=1920x1080x24 exec "$here/../tests/servers/xvfb-run.sh" "$@"
