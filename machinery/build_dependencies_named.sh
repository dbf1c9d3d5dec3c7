#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian builds check their Build-Depends: on a machine that lacks what the tests run (a
# shell, qemu for a cross build's), dpkg-buildpackage stops and names the package. qemu is
# asked for only by a cross build (the cross profile), not by a native ARM one; a cross build
# asks for the host's C++ library, whose dependencies the package takes, even without tests, and
# for the host's GoogleTest only where it runs the tests (not ppc64el's, which has no qemu core).
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
mkdir -p "$SCRATCH/dpkg/updates"
awk -v RS= -v ORS='\n\n' '!/^Package: (zsh|qemu-user-static)\n/' /var/lib/dpkg/status >"$SCRATCH/dpkg/status"
# ARCH PROFILES (- for none) UNMET
while read -r arch profiles unmet; do
    fails "dpkg-checkbuilddeps -a $arch -P$profiles without zsh and qemu" "$SCRATCH/$arch-$profiles.log" \
        dpkg-checkbuilddeps --admindir="$SCRATCH/dpkg" -a "$arch" -P"$profiles"
    expect "the missing packages of the $arch build for profiles $profiles" \
        "dpkg-checkbuilddeps: error: Unmet build dependencies: $unmet" "$(cat "$SCRATCH/$arch-$profiles.log")"
done <<'END'
amd64 - zsh:native
arm64 cross qemu-user-static zsh:native
armhf cross qemu-user-static zsh:native
arm64 - zsh:native
riscv64 cross,nocheck libstdc++6
ppc64el cross libstdc++6 zsh:native
END
