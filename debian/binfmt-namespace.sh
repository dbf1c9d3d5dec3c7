#!/bin/sh
# SPDX-License-Identifier: MIT
# binfmt-namespace.sh QEMU_ARCH COMMAND...: runs COMMAND where the kernel starts QEMU_ARCH's
# programs under qemu, as on a machine where qemu-user-static's binfmt entries are in force:
# in a user namespace with a binfmt_misc of its own, so that nothing outside it changes.
exec unshare --user --map-root-user --mount sh -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
        cat "/usr/lib/binfmt.d/qemu-$0.conf" >/proc/sys/fs/binfmt_misc/register && exec "$@"' "$@"
