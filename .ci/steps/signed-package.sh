#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' signed release build, with a throwaway code-signing certificate, passes the whole
# package workflow in a clone of its own.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "signed-package: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
line=$(tools/doc-blocks.sh get docs/maintaining.md sign-windows)
keys=$scratch/keys
mkdir "$keys"
printf 'prova %s\n' "$RANDOM$RANDOM" >"$keys/password"
{
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/key.pem" -out "$keys/cert.pem" -days 2 \
        -subj '/CN=planimetro-pari CI' -addext extendedKeyUsage=codeSigning
    openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/key.p12" -passout "file:$keys/password"
} >"$keys/openssl.log" 2>&1 || { cat "$keys/openssl.log"; exit 1; }
git clone -q . "$scratch/clone"
line=${line//=KEY.p12 /=$keys/key.p12 }
line=${line//=PASSWORD /=$keys/password }
echo "signed-package: $line"
(cd "$scratch/clone" && bash -c "$line" </dev/null)
