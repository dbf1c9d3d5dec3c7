#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a static C++ library the programs are linked dynamically, with a notice, and hold the
# dialogue tables.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
build=$SCRATCH/build
without "$(g++ -print-file-name=libstdc++.a)" -- cmake --preset default -B "$build" >"$SCRATCH/configure.log"
expect_in "configure without a static libstdc++" \
    '-- A static link fails here: the programs are linked dynamically' "$SCRATCH/configure.log"
cmake --build "$build" >/dev/null
file "$build/parity-checker/pari" | grep -q 'dynamically linked'
tables "the dynamic build" "$build/area-calculator/planimetro" "$build/parity-checker/pari"
