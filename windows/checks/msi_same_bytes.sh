#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI made again from the zip's files alone, in two other folders a second apart, other time
# zones, locales and umasks, is the package's byte for byte.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
for build in one "somewhere else/two"; do
    mkdir -p "$scratch/$build"
    (cd "$scratch/$build" && TZ=UTC unzip -q "$OLDPWD/$zip")
done
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C make_msi "$version" "$PWD/$scratch/one.msi" "$PWD/$scratch/one/$folder")
sleep 1.1
(umask 002 && TZ=America/Los_Angeles LC_ALL=C.UTF-8 make_msi "$version" "$PWD/$scratch/two.msi" \
    "$PWD/$scratch/somewhere else/two/$folder")
cmp "$msi" "$scratch/one.msi"
cmp "$msi" "$scratch/two.msi"
