#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A package for another architecture installs, runs its build's dialogue tables (TABLES) and
# manual page, and goes without a trace, on a fresh Debian 12 of its architecture under qemu on
# the oldest core it promises. A user namespace with its own binfmt_misc changes nothing outside
# it. Needs debootstrap, qemu-user-static, root and Linux 6.7 or later.
# Usage: .ci/lib/on-its-own-architecture.sh DEB TABLES
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "on-its-own-architecture: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
deb=$(realpath "$1")
tables=$(realpath "$2")
arch=$(dpkg-deb --field "$deb" Architecture)
case "$arch" in
    arm64) qemu=aarch64 cpu=cortex-a53 ;;
    armhf) qemu=arm cpu=cortex-a7 ;;
    *) echo "on-its-own-architecture: no qemu chosen for $arch" >&2; exit 1 ;;
esac
root=$(mktemp -d "${TMPDIR:-/var/tmp}/debian-$arch.XXXXXX")
# Open to the root's own users, as man-db runs its filters as the user man.
chmod 755 "$root"
trap 'rm -rf --one-file-system "$root"' EXIT
trap 'exit 143' TERM

. .ci/lib/foreign-root.sh
# in_root COMMAND: COMMAND in the root, on the package's core.
in_root() { in_foreign_root "$root" "$qemu" "$cpu" "$1"; }

SECONDS=0
make_foreign_root "$root" "$arch" "$qemu" "$cpu" --include=man-db
echo "on-its-own-architecture: a fresh $arch Debian in $SECONDS s"
cp "$deb" "$root/tmp/package.deb"
cp "$tables" "$root/tmp/dialogue_tests"
# The tables hold pari to the manual pages' examples, read from the sources.
cp -r man "$root/tmp/man"
in_root '
    set -e
    [ "$(dpkg --print-architecture)" = '"$arch"' ]
    dpkg -i /tmp/package.deb >/dev/null
    PLANIMETRO=/usr/bin/planimetro PARI=/usr/bin/pari MAN_DIR=/tmp/man /tmp/dialogue_tests >/tmp/tables.log 2>&1 ||
        { cat /tmp/tables.log; exit 1; }
    LANG=C.UTF-8 man -L it pari 2>/dev/null | grep -q "controlla se un numero intero è pari o dispari\|immetti il valore del primo numero"
    dpkg -r planimetro-pari >/dev/null
    [ ! -e /usr/bin/planimetro ] && [ ! -e /usr/bin/pari ]'
echo "on-its-own-architecture: $(basename "$deb") installed, ran and removed on $arch (Cortex ${cpu#cortex-}), in $SECONDS s"
