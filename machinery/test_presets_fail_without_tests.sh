#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test preset fails when it finds no test, as a filter that matches nothing would otherwise
# pass.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cp CMakePresets.json "$SCRATCH/"
cd "$SCRATCH"
for configure in $(cmake --list-presets | sed -n 's/^  "\(.*\)".*/\1/p'); do
    mkdir -p "build/$configure"
    : >"build/$configure/CTestTestfile.cmake"
done
presets=$(ctest --list-presets | sed -n 's/^  "\(.*\)".*/\1/p')
[ -n "$presets" ] || { echo "ctest lists no test preset" >&2; exit 1; }
for preset in $presets; do
    fails "ctest --preset $preset with no test" "$preset.log" ctest --preset "$preset" -R '^no_such_test$'
    expect_in "ctest --preset $preset with no test" 'No tests were found!!!' "$preset.log"
done
