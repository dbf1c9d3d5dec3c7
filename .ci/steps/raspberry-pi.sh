#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' Raspberry Pi packages build by the docs' lines, pass lintian, and run on a fresh Debian
# of their architecture under qemu (.ci/lib/on-its-own-architecture.sh). BUILT, when given, is
# made once both are built. Needs root and the docs' installs (readme-installs).
# Usage: .ci/steps/raspberry-pi.sh [BUILT]
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "raspberry-pi: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The builds make the source package too, from the upstream tarball that the docs' line makes.
bash -c "$(tools/doc-blocks.sh get docs/debian.md orig-tarball)" </dev/null
builds=0
for arch in arm64 armhf; do
    line=$(tools/doc-blocks.sh get docs/debian.md "build-$arch")
    echo "raspberry-pi: $line"
    # debhelper builds one target at a time unless the builder asks for more.
    DEB_BUILD_OPTIONS="parallel=$(nproc)" bash -c "$line" </dev/null
    cp "obj-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)/tests/dialogue_tests" \
        "$scratch/dialogue_tests-$arch"
    ls ../planimetro-pari_*_"$arch".deb >/dev/null && builds=$((builds + 1))
done
[ "$builds" = 2 ] || { echo "raspberry-pi: the docs build $builds of the two packages" >&2; exit 1; }
[ -z "${1:-}" ] || touch "$1"
declare -A on_arm=()
for arch in arm64 armhf; do
    .ci/lib/on-its-own-architecture.sh "$(realpath ..)"/planimetro-pari_*_"$arch".deb "$scratch/dialogue_tests-$arch" \
        >"$scratch/$arch.log" 2>&1 &
    on_arm[$arch]=$!
done
status=0
for arch in arm64 armhf; do
    wait "${on_arm[$arch]}" || { status=1; echo "raspberry-pi: the $arch package failed on a fresh $arch Debian" >&2; }
    cat "$scratch/$arch.log"
done
exit "$status"
