#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The armhf package refuses to install on an ARMv6 processor, saying why and pointing at the web
# pages, and installs on ARMv7 and later and in a chroot of another machine. debhelper makes the
# package's maintainer scripts from debian/ for armhf, arm64 and amd64; dpkg installs each
# package with them into a folder of its own, run on each machine the kernel may name, as
# `uname -m` says it on a Raspberry Pi 1 or Zero (armv6l), a Pi 2 (armv7l), a Pi 3, 4 or 5 with
# a 32-bit or 64-bit kernel (armv8l, aarch64) and an amd64 build machine (x86_64).
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
version=$(dpkg-parsechangelog -S Version)
# package ARCH: ARCH's package as debhelper makes its maintainer scripts, one file in it.
package() {
    local source=$SCRATCH/source-$1
    mkdir -p "$source"
    git ls-files -z debian | xargs -0 cp --parents -t "$source"
    mkdir -p "$source/debian/planimetro-pari/usr/bin"
    echo '#!/bin/sh' >"$source/debian/planimetro-pari/usr/bin/pari"
    # dpkg-architecture warns that the compiler is another machine's, which dh_installdeb never runs.
    (cd "$source" && dpkg-architecture -a"$1" -f -c dh_installdeb) 2>"$SCRATCH/dh_installdeb.log" ||
        { cat "$SCRATCH/dh_installdeb.log"; exit 1; }
    printf 'Package: planimetro-pari\nVersion: %s\nArchitecture: %s\nMaintainer: %s\nDescription: %s\n' \
        "$version" "$1" "The planimetro-pari developers <developers@planimetro-pari.example.org>" "a check's package" \
        >"$source/debian/planimetro-pari/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$source/debian/planimetro-pari" "$SCRATCH/$1.deb" >/dev/null
}
for arch in armhf arm64 amd64; do package "$arch"; done

# install ARCH MACHINE: dpkg's install of ARCH's package where `uname -m` says MACHINE, into
# $SCRATCH/root, its log in $SCRATCH/dpkg.log; dpkg's status.
install() {
    local shim=$SCRATCH/machine-$2 status=0
    mkdir -p "$shim" "$SCRATCH/root/var/lib/dpkg/updates" "$SCRATCH/root/var/lib/dpkg/info"
    printf '#!/bin/sh\necho %s\n' "$2" >"$shim/uname"
    chmod +x "$shim/uname"
    touch "$SCRATCH/root/var/lib/dpkg/status"
    PATH=$shim:$PATH dpkg --root="$SCRATCH/root" --force-script-chrootless --force-not-root \
        --force-architecture --log=/dev/null -i "$SCRATCH/$1.deb" >"$SCRATCH/dpkg.log" 2>&1 || status=$?
    return "$status"
}
while read -r arch machine outcome; do
    rm -rf "$SCRATCH/root"
    case "$outcome" in
        installs)
            install "$arch" "$machine" || { cat "$SCRATCH/dpkg.log"; echo "the $arch package on $machine: dpkg failed" >&2; exit 1; }
            [ -e "$SCRATCH/root/usr/bin/pari" ] || { echo "the $arch package on $machine installed no /usr/bin/pari" >&2; exit 1; }
            expect "dpkg's status of the package on $machine" installed \
                "$(dpkg-query --root="$SCRATCH/root" -W -f '${db:Status-Status}' planimetro-pari)"
            ;;
        refused)
            fails "the $arch package's install on $machine" "$SCRATCH/refused.log" install "$arch" "$machine" ||
                { cat "$SCRATCH/dpkg.log"; exit 1; }
            expect_in "dpkg on $machine" "this processor is ARMv6 (a Raspberry Pi 1 or Zero)" "$SCRATCH/dpkg.log"
            expect_in "dpkg on $machine" "planimetro.html and pari.html of the planimetro-pari-VERSION-web folder" "$SCRATCH/dpkg.log"
            expect_in "dpkg on $machine" "le pagine web, planimetro.html e pari.html della cartella" "$SCRATCH/dpkg.log"
            expect "dpkg's status of the package refused on $machine" not-installed \
                "$(dpkg-query --root="$SCRATCH/root" -W -f '${db:Status-Status}' planimetro-pari)"
            [ ! -e "$SCRATCH/root/usr/bin/pari" ] || { echo "the $arch package refused on $machine left /usr/bin/pari" >&2; exit 1; }
            ;;
    esac
done <<'END'
armhf armv6l refused
armhf armv5tel refused
armhf armv7l installs
armhf armv8l installs
armhf aarch64 installs
armhf x86_64 installs
arm64 aarch64 installs
amd64 x86_64 installs
END
