#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The armhf package refuses to install on ARMv6, saying why and pointing at the web pages, and
# installs on ARMv7 and later and in a chroot of another machine: dpkg runs debhelper's maintainer
# scripts for each machine `uname -m` may name (armv6l on a Pi 1 or Zero, armv7l, armv8l, aarch64,
# x86_64).
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
version=$(dpkg-parsechangelog -S Version)
# package ARCH: ARCH's package with the maintainer scripts debhelper makes, and one file.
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

# install ARCH MACHINE: dpkg's status installing ARCH's package where `uname -m` says MACHINE,
# into $SCRATCH/root, its log in $SCRATCH/dpkg.log.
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
