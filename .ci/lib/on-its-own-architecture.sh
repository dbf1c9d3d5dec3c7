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

# in_root COMMAND: COMMAND in the root, as root of a user namespace (with mount, pid and network
# namespaces too, so that the root may mount its /proc and /sys).
in_root() {
    local fifo=$root.go pid
    mkfifo "$fifo"
    unshare --user --mount --pid --net --fork --propagation private sh -c '
        read go <"$0" &&
            mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
            cat "/usr/lib/binfmt.d/qemu-$1.conf" >/proc/sys/fs/binfmt_misc/register &&
            exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin QEMU_CPU="$2" container=lxc chroot "$3" /bin/sh -c "$4"' \
        "$fifo" "$qemu" "$cpu" "$root" "$1" &
    pid=$!
    while [ "$(readlink "/proc/$pid/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do
        sleep 0.01
    done
    echo '0 0 4294967295' >"/proc/$pid/uid_map"
    echo '0 0 4294967295' >"/proc/$pid/gid_map"
    echo go >"$fifo"
    rm -f "$fifo"
    wait "$pid"
}

SECONDS=0
.ci/lib/tries.sh sh -c 'find "$1" -mindepth 1 -delete && debootstrap --arch="$2" --foreign --variant=minbase --include=man-db bookworm "$1" "$3"' \
    sh "$root" "$arch" "$(.ci/lib/debian-mirror.sh)" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
in_root "/debootstrap/debootstrap --second-stage" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"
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
