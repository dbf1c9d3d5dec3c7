#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip, the installer and the MSI packed again from this build in two other folders, a second
# apart, in other time zones, locales and umasks, are the build's own byte for byte.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C pack "$version" "$PWD/$scratch/one")
sleep 1.1
(umask 002 && TZ=America/Los_Angeles LC_ALL=C.UTF-8 pack "$version" "$PWD/$scratch/somewhere else/two")
for package in "$zip" "$setup" "$msi"; do
    for build in one "somewhere else/two"; do
        cmp "$package" "$scratch/$build/$package"
    done
done
