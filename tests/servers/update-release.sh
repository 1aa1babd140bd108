#!/usr/bin/env bash
# update-release.sh keygen DIR          → DIR/release.key (Ed25519, PEM) and DIR/release.pub (Base64 of
#                                          the raw 32-byte public key)
# update-release.sh sign KEY ARCHIVE    → prints the Base64 Ed25519 signature of the archive's SHA-256
#                                          digest, as the release feed carries it
# update-release.sh sha256 ARCHIVE      → prints the archive's SHA-256 in hexadecimal
set -euo pipefail
case "$1" in
keygen)
  openssl genpkey -algorithm ed25519 -out "$2/release.key" 2>/dev/null
  openssl pkey -in "$2/release.key" -pubout -outform DER | tail -c 32 | base64 -w0 >"$2/release.pub"
  ;;
sign)
  tmp=$(mktemp)
  trap 'rm -f "$tmp"' EXIT
  openssl dgst -sha256 -binary "$3" >"$tmp"
  openssl pkeyutl -sign -inkey "$2" -rawin -in "$tmp" | base64 -w0
  ;;
sha256)
  openssl dgst -sha256 -r "$2" | cut -d' ' -f1
  ;;
*)
  echo "usage: $0 keygen DIR | sign KEY ARCHIVE | sha256 ARCHIVE" >&2
  exit 2
  ;;
esac
