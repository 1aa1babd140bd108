#!/usr/bin/env bash
# read-only-disk.sh command...
# Runs the command where a file's mode binds as it binds a student, and with a disk that can only be
# read. HVN_DISK is a small tmpfs of its own; HVN_READ_ONLY_DISK shows the same files through a
# read-only mount. The command runs as an ordinary user without root's powers, in a user namespace
# that maps it to the caller, so whatever the caller owns it owns (Debian allows this unprivileged).
set -euo pipefail
if [ -z "${HVN_READ_ONLY_DISK_NS:-}" ]; then
  exec unshare --map-root-user --mount env HVN_READ_ONLY_DISK_NS=1 "$0" "$@"
fi
unset HVN_READ_ONLY_DISK_NS
disk=$(mktemp -d /tmp/hvn-rodisk.XXXXXX)
cleanup() { umount -R "$disk" 2>/dev/null || true; rmdir "$disk" 2>/dev/null || true; }
trap cleanup EXIT
mount -t tmpfs -o size=4m,mode=0700 hvn-disk "$disk"
mkdir "$disk/disk" "$disk/read-only"
mount --bind "$disk/disk" "$disk/read-only"
mount -o remount,bind,ro "$disk/read-only"
export HVN_DISK="$disk/disk" HVN_READ_ONLY_DISK="$disk/read-only"
status=0
unshare --user --map-user=1000 --map-group=1000 "$@" || status=$?
exit "$status"
