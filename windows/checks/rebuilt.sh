#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A release rebuilt in the build folder of the version before replaces what this build packed
# before, the earlier version's packages too, and leaves files it did not make.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
packages=$PWD/$scratch/packages
mkdir -p "$packages"
echo mine >"$packages/planimetro-pari-0.9.0-win64.zip"
pack "$version" "$packages"
pack "$raised" "$packages"
expect "the packages after a release rebuilt" "$(printf '%s\n' planimetro-pari-0.9.0-win64.zip \
    "planimetro-pari-$raised-win64-setup.exe" "planimetro-pari-$raised-win64.msi" "planimetro-pari-$raised-win64.zip")" "$(LC_ALL=C ls "$packages")"
expect "the release kept in the folder" mine "$(cat "$packages/planimetro-pari-0.9.0-win64.zip")"
