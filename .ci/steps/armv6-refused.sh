#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On an emulated Raspberry Pi 1 (ARM1176) dpkg refuses the armhf package, saying why, and installs
# it on a Cortex-A7. Debian's armhf cannot run on ARMv6, so the root is Debian 12 armel (as
# Raspberry Pi OS's code runs there), told to overlook armhf's missing libraries; DEB without its
# preinst installs on the ARM1176, so the refusal is the preinst's. Needs debootstrap,
# qemu-user-static, root and Linux 6.7 or later (binfmt_misc in a user namespace).
# Usage: .ci/steps/armv6-refused.sh DEB
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "armv6-refused: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
. tools/expect.sh
deb=$(realpath "$1")
[ "$(dpkg-deb --field "$deb" Architecture)" = armhf ] || { echo "armv6-refused: $deb is no armhf package" >&2; exit 1; }
root=$(mktemp -d "${TMPDIR:-/var/tmp}/debian-armel.XXXXXX")
chmod 755 "$root"
trap 'rm -rf --one-file-system "$root" "$root.go" "$root.copy"' EXIT
trap 'exit 143' TERM

. .ci/lib/foreign-root.sh
# in_root CPU COMMAND: COMMAND in the root under qemu on CPU.
in_root() { in_foreign_root "$root" arm "$1" "$2"; }

SECONDS=0
make_foreign_root "$root" armel arm arm1176
echo "armv6-refused: a fresh armel Debian in $SECONDS s"
cp "$deb" "$root/tmp/package.deb"
dpkg-deb --raw-extract "$deb" "$root.copy"
rm -f "$root.copy/DEBIAN/preinst"
dpkg-deb --root-owner-group --build "$root.copy" "$root/tmp/no-preinst.deb" >/dev/null

# install CPU PACKAGE: the kernel's name for the machine, dpkg's status and the package's status
# after dpkg -i PACKAGE on CPU, one a line; dpkg's output in the root's /tmp/dpkg.log.
install() {
    in_root "$1" 'uname -m
        status=0; dpkg --force-architecture --force-depends -i /tmp/'"$2"'.deb >/tmp/dpkg.log 2>&1 || status=$?
        echo "$status"
        dpkg-query -W -f "\${db:Status-Status}\n" planimetro-pari
        dpkg --purge --force-depends planimetro-pari >/dev/null 2>&1 || :'
}
expect "the package on an ARM1176" $'armv6l\n1\nnot-installed' "$(install arm1176 package)"
expect_in "dpkg on an ARM1176" "this processor is ARMv6 (a Raspberry Pi 1 or Zero)" "$root/tmp/dpkg.log"
expect_in "dpkg on an ARM1176" "planimetro.html and pari.html of the planimetro-pari-VERSION-web folder" "$root/tmp/dpkg.log"
expect "the package without its preinst on an ARM1176" $'armv6l\n0\ninstalled' "$(install arm1176 no-preinst)"
expect "the package on a Cortex-A7" $'armv7l\n0\ninstalled' "$(install cortex-a7 package)"
echo "armv6-refused: $(basename "$deb") refused on an ARM1176 and installed on a Cortex-A7, in $SECONDS s"
