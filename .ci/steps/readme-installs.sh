#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' installs for the machine itself (blocks tagged install-… (host)) work as they stand,
# as root, in order, with no standard input. They are for this machine, as a chroot cannot make
# the user namespaces that the Raspberry Pi's tests and autopkgtest need.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
blocks=$(mktemp -d)
trap 'rm -rf "$blocks"' EXIT
tools/doc-blocks.sh split "$blocks"
for block in "$blocks"/host/[0-9]*-install-*.sh; do
    while IFS= read -r line; do
        echo "readme-installs: $line"
        bash -c "${line//sudo /}" </dev/null
    done <"$block"
done
