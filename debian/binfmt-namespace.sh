#!/bin/sh
# SPDX-License-Identifier: MIT
# binfmt-namespace.sh QEMU_ARCH COMMAND...: COMMAND with the kernel starting QEMU_ARCH's programs
# under qemu, in a user namespace with a binfmt_misc of its own, so that nothing outside changes.
exec unshare --user --map-root-user --mount sh -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
        cat "/usr/lib/binfmt.d/qemu-$0.conf" >/proc/sys/fs/binfmt_misc/register && exec "$@"' "$@"
