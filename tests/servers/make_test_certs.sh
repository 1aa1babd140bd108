#!/bin/bash
# usage: make_test_certs.sh DIR
# A throw-away test CA and, signed by it, server.crt for localhost and 127.0.0.1 and
# wrongname.crt for a host no test connects to. Keys are test-only and world-readable so an
# unprivileged server can load them.
set -euo pipefail
d=$1
mkdir -p "$d"
cd "$d"
[ -s server.crt ] && [ -s wrongname.crt ] && exit 0
openssl req -x509 -newkey rsa:2048 -nodes -days 10 -subj "/CN=Halvenor Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca.key -out ca.crt 2>/dev/null
sign() { # name subject-alt-names
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
    "$2" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 10 -extfile "$1.ext" \
    -out "$1.crt" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
sign server "DNS:localhost,IP:127.0.0.1"
sign wrongname "DNS:mail.invalid"
chmod 644 ./*.key ./*.crt
