#!/bin/bash
# usage: smtp-run.sh PROGRAM [ARGS...]
# Runs PROGRAM beside a private SMTP submission server (tests/servers/smtp-server.py) and tells it
# where to find it:
#   IW_TEST_SMTP_PORT_TLS       TLS from the first byte
#   IW_TEST_SMTP_PORT_STARTTLS  plain, STARTTLS required before AUTH
#   IW_TEST_SMTP_OUT            folder of received messages: NNNN.eml and NNNN.json
#   IW_TEST_CA_FILE             the CA that signed the server certificate (host localhost)
# Logins: sam@example.com / app-pw-1234, ana@example.com / p@ss "quoted" \ wörd; XOAUTH2 token
# ya29.sam-valid for sam@example.com. Recipients @refused.example are answered 550.
# The server and its folder go when PROGRAM ends (or when this script dies).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/hvn-smtp.XXXXXX)
pid=
stop() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null
    deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
    while [ $SECONDS -lt $deadline ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

"$here/make_test_certs.sh" "$dir/tls" || exit 1
/usr/bin/python3 "$here/smtp-server.py" "$dir/out" "$dir/tls" $$ >"$dir/server.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do
  grep -q '^READY' "$dir/server.log" 2>/dev/null && break
  if ! kill -0 "$pid" 2>/dev/null; then echo "SMTP test server died:" >&2; cat "$dir/server.log" >&2; exit 1; fi
  sleep 0.05
done
read -r _ tls starttls < <(grep '^READY' "$dir/server.log")
if [ -z "${starttls:-}" ]; then echo "SMTP test server did not start" >&2; cat "$dir/server.log" >&2; exit 1; fi
export IW_TEST_SMTP_PORT_TLS=$tls IW_TEST_SMTP_PORT_STARTTLS=$starttls IW_TEST_SMTP_OUT=$dir/out \
       IW_TEST_CA_FILE=$dir/tls/ca.crt
"$@"
