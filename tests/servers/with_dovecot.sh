#!/bin/bash
# usage: with_dovecot.sh PROGRAM [ARGS...]
# Runs PROGRAM beside three private Dovecot IMAPS servers that share one test CA and one
# passwd-file: one with Dovecot's full capabilities, one without MOVE, one without MOVE and
# UIDPLUS. PROGRAM learns about them from the environment:
#   IW_TEST_CA_FILE         the CA that signed the servers' certificate (host localhost)
#   IW_TEST_IMAP_PORT       full server
#   IW_TEST_IMAP_PORT_NOMOVE, IW_TEST_IMAP_PORT_BARE
#   IW_TEST_IMAP_USERS      how many users there are: userN@example.test with the password
#                           pw-N-"quoted\ for N = 1 … IW_TEST_IMAP_USERS, each with an empty mailbox
#   IW_TEST_IMAP_DIR        where each server keeps its mail: DIR/<full|nomove|bare>/mail/<user>/Maildir
# The servers are stopped and everything removed when PROGRAM ends.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/hvn-dovecot.XXXXXX)
pids=()
stop() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 200); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$p" 2>/dev/null
  done
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Should this script be killed outright (a test timeout), the servers still go.
(
  while kill -0 $$ 2>/dev/null; do sleep 1; done
  [ -f "$dir/pids" ] && kill -TERM $(cat "$dir/pids") 2>/dev/null
  sleep 5
  rm -rf "$dir"
) >/dev/null 2>&1 &

"$here/make_test_certs.sh" "$dir/tls" || exit 1
users=60
for n in $(seq $users); do printf 'user%d@example.test:{PLAIN}pw-%d-"quoted\\::::::\n' "$n" "$n"; done >"$dir/users"
chmod 755 "$dir"
chmod 644 "$dir/users"
for caps in full nomove bare; do
  port=$("$here/free_port.sh") || exit 1
  pid=$("$here/dovecot_start.sh" "$dir/$caps" "$port" "$dir/tls" "$dir/users" "$caps") || exit 1
  pids+=("$pid")
  echo "$pid" >>"$dir/pids"
  case $caps in
    full) export IW_TEST_IMAP_PORT=$port ;;
    nomove) export IW_TEST_IMAP_PORT_NOMOVE=$port ;;
    bare) export IW_TEST_IMAP_PORT_BARE=$port ;;
  esac
done
export IW_TEST_CA_FILE=$dir/tls/ca.crt IW_TEST_IMAP_USERS=$users IW_TEST_IMAP_DIR=$dir
"$@"
rc=$?
exit $rc
