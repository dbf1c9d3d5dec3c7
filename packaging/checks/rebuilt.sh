#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A release rebuilt in the build folder of the version before: packing replaces what this build
# packed before, the earlier version's packages with it, and leaves what it did not make.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
packages=$PWD/$scratch/packages
mkdir -p "$packages"
echo mine >"$packages/planimetro-pari-0.9.0-win64.zip"
# pack VERSION: cpack of this build, told it is VERSION, into the scratch folder.
pack() {
    "$CPACK" --config mingw/CPackConfig.cmake -D CPACK_PACKAGE_VERSION="$1" \
        -D CPACK_PACKAGE_FILE_NAME="planimetro-pari-$1-win64" -D CPACK_PLANIMETRO_PARI_PACKAGE_DIR="$packages" \
        -D CPACK_PLANIMETRO_PARI_RECORD="$PWD/$scratch/record.txt" -D CPACK_PACKAGE_DIRECTORY="$PWD/$scratch/cpack" \
        >"$scratch/cpack-$1.log"
}
pack "$version"
pack "$raised"
expect "the packages after a release rebuilt" "$(printf '%s\n' planimetro-pari-0.9.0-win64.zip \
    "planimetro-pari-$raised-win64-setup.exe" "planimetro-pari-$raised-win64.msi" "planimetro-pari-$raised-win64.zip")" "$(LC_ALL=C ls "$packages")"
expect "the release kept in the folder" mine "$(cat "$packages/planimetro-pari-0.9.0-win64.zip")"
