#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without GoogleTest the programs still build, and hold the dialogue tables, while the test
# run fails, saying why.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
build=$SCRATCH/build
cmake --preset default -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$SCRATCH/configure.log"
expect_in "configure without GoogleTest" \
    '-- Tests are off: GoogleTest is missing (Debian packages libgtest-dev and libgmock-dev)' "$SCRATCH/configure.log"
cmake --build "$build" >/dev/null
tables "the build without tests" "$build/area-calculator/planimetro" "$build/parity-checker/pari"
fails "the test run without GoogleTest" "$SCRATCH/ctest.log" ctest --test-dir "$build" --output-on-failure
expect_in "test run without GoogleTest" 'Tests are off: GoogleTest is missing' "$SCRATCH/ctest.log"
