# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A fresh minimal Debian 12 of another architecture, whose programs run under qemu in a user
# namespace that maps every id to itself and has a binfmt_misc of its own, so that nothing
# outside it changes. Sourced by the steps that install a package there.

# in_foreign_root ROOT QEMU CPU COMMAND: COMMAND in ROOT under qemu-QEMU on CPU, as root of a user
# namespace of its own (with mount, pid and network namespaces too, so that it may mount /proc,
# /sys and binfmt_misc).
in_foreign_root() {
    local root=$1 qemu=$2 cpu=$3 fifo=$1.go pid
    mkfifo "$fifo"
    unshare --user --mount --pid --net --fork --propagation private sh -c '
        read go <"$0" &&
            mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
            cat "/usr/lib/binfmt.d/qemu-$1.conf" >/proc/sys/fs/binfmt_misc/register &&
            exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin QEMU_CPU="$2" container=lxc chroot "$3" /bin/sh -c "$4"' \
        "$fifo" "$qemu" "$cpu" "$root" "$4" &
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

# make_foreign_root ROOT ARCH QEMU CPU [DEBOOTSTRAP-OPTION…]: ROOT made anew, its second stage run
# under qemu on CPU; the mirror is the one this machine's apt uses.
make_foreign_root() {
    local root=$1 arch=$2 qemu=$3 cpu=$4
    shift 4
    .ci/lib/tries.sh sh -c 'root=$1 arch=$2 mirror=$3; shift 3
        find "$root" -mindepth 1 -delete && debootstrap --arch="$arch" --foreign --variant=minbase "$@" bookworm "$root" "$mirror"' \
        sh "$root" "$arch" "$(.ci/lib/debian-mirror.sh)" "$@" >"$root.log" 2>&1 || { cat "$root.log"; return 1; }
    in_foreign_root "$root" "$qemu" "$cpu" "/debootstrap/debootstrap --second-stage" >"$root.log" 2>&1 ||
        { cat "$root.log"; return 1; }
    rm -f "$root.log"
}
