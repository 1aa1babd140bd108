#!/usr/bin/env bash
# tiny-disk.sh command...
# Runs the command with a disk that really fills up: a 256 KiB tmpfs of its own, named by
# HVN_TINY_DISK. The mount lives in a private mount namespace under a user namespace, so no root is
# needed where unprivileged user namespaces are allowed (Debian's default); it goes with the command.
set -euo pipefail
if [ -z "${HVN_TINY_DISK_NS:-}" ]; then
  exec unshare --map-root-user --mount env HVN_TINY_DISK_NS=1 "$0" "$@"
fi
unset HVN_TINY_DISK_NS
disk=$(mktemp -d /tmp/hvn-disk.XXXXXX)
cleanup() { umount "$disk" 2>/dev/null || true; rmdir "$disk" 2>/dev/null || true; }
trap cleanup EXIT
mount -t tmpfs -o size=256k,mode=0700 hvn-tiny-disk "$disk"
export HVN_TINY_DISK="$disk"
"$@"
