#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without Wine the Windows executables still build, warnings as errors, and their test run
# fails, saying that Wine is missing.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
build=$SCRATCH/build
without /usr/lib/wine/wine64 /usr/lib/wine/wineserver -- sh -c \
    'cmake --preset windows -B "$1" -DPLANIMETRO_PARI_WARNINGS_AS_ERRORS=ON >"$2" && cmake --build "$1" >>"$2"' \
    sh "$build" "$SCRATCH/build.log"
expect_in "configure without Wine" '-- Tests are off: Wine is missing (Debian package wine64)' "$SCRATCH/build.log"
expect "executables built without Wine" "$build/bin/pari.exe $build/bin/planimetro.exe" "$(echo "$build"/bin/*.exe)"
fails "the Windows tests without Wine" "$SCRATCH/ctest.log" ctest --test-dir "$build" --output-on-failure
expect_in "Windows test run without Wine" 'Tests are off: Wine is missing (Debian package wine64)' "$SCRATCH/ctest.log"
