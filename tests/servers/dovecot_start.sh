#!/bin/bash
# usage: dovecot_start.sh DIR PORT TLSDIR USERSFILE [full|nomove|bare]
# Starts Dovecot in the foreground (as nobody when run by root) and prints its master PID once
# the port accepts connections. nomove: the server announces no MOVE; bare: neither MOVE nor
# UIDPLUS. Stop it with kill -TERM PID; it takes about three seconds to go.
set -euo pipefail
dir=$1 port=$2 tls=$3 users=$4 caps=${5:-full}
here=$(cd "$(dirname "$0")" && pwd)
runas=nobody group=nogroup
if [ "$(id -u)" -ne 0 ]; then runas=$(id -un) group=$(id -gn); fi
base="IMAP4rev1 SASL-IR LOGIN-REFERRALS ID ENABLE IDLE LITERAL+ NAMESPACE CHILDREN SPECIAL-USE UNSELECT"
case $caps in
  full) capability= ;;
  nomove) capability="imap_capability = $base UIDPLUS" ;;
  bare) capability="imap_capability = $base" ;;
  *) echo "unknown capability set $caps" >&2; exit 2 ;;
esac
mkdir -p "$dir"/{run,state,mail}
sed -e "s#@DIR@#$dir#g" -e "s#@PORT@#$port#g" -e "s#@USER@#$runas#g" -e "s#@GROUP@#$group#g" \
    -e "s#@TLS@#$tls#g" -e "s#@USERS@#$users#g" -e "s#@CAPABILITY@#$capability#g" \
    "$here/dovecot.conf.in" >"$dir/dovecot.conf"
chmod 755 "$dir"
if [ "$(id -u)" -eq 0 ]; then
  chown -R "$runas:$group" "$dir"
  setpriv --reuid="$runas" --regid="$group" --clear-groups \
    /usr/sbin/dovecot -c "$dir/dovecot.conf" -F >>"$dir/dovecot.stdout" 2>&1 &
else
  /usr/sbin/dovecot -c "$dir/dovecot.conf" -F >>"$dir/dovecot.stdout" 2>&1 &
fi
pid=$!
deadline=$((SECONDS + 60 * ${HVN_TEST_TIMEOUT_SCALE:-1}))
while [ $SECONDS -lt $deadline ]; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$pid"; exit 0; fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "dovecot died:" >&2
    cat "$dir/dovecot.stdout" "$dir/dovecot.log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.05
done
echo "dovecot did not listen on $port" >&2
kill -TERM "$pid" 2>/dev/null || true
exit 1
