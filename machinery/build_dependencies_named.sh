#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dpkg-buildpackage stops, naming the package, where a Build-Depends the tests need is missing.
# qemu is asked for only by a cross build; a cross build asks for the host's C++ library even
# without tests, as the package's dependencies come from it, and for the host's GoogleTest only
# where it runs the tests (not ppc64el's, which has no qemu core).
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
