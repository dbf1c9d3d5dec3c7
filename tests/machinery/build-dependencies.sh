#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian builds check their Build-Depends: on a machine that lacks what the tests run (a
# shell, qemu for a cross build's), dpkg-buildpackage stops and names the package.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
mkdir -p "$SCRATCH/dpkg/updates"
awk -v RS= -v ORS='\n\n' '!/^Package: (zsh|qemu-user-static)\n/' /var/lib/dpkg/status >"$SCRATCH/dpkg/status"
for arch in amd64 arm64 armhf; do
    fails "dpkg-checkbuilddeps -a $arch without zsh and qemu" "$SCRATCH/$arch.log" \
        dpkg-checkbuilddeps --admindir="$SCRATCH/dpkg" -a "$arch"
    unmet=zsh:native
    [ "$arch" = amd64 ] || unmet="qemu-user-static zsh:native"
    expect "the $arch build's missing packages" "dpkg-checkbuilddeps: error: Unmet build dependencies: $unmet" \
        "$(cat "$SCRATCH/$arch.log")"
done
