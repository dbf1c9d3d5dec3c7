#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's clang-tidy line fails as clang-tidy does, in sh, and shows the finding.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tidy_line=$(sed -n 's/^cmake --workflow --preset clang && //p' README.md)
[ -n "$tidy_line" ] || { echo "no clang-tidy line in the README" >&2; exit 1; }
printf '[{"directory": "%s", "file": "%s/machinery/warning_probe.cpp", "command": "clang++ -c %s/machinery/warning_probe.cpp"}]\n' \
    "$PWD" "$PWD" "$PWD" >"$SCRATCH/compile_commands.json"
fails "the README's clang-tidy line on a finding" "$SCRATCH/tidy.log" sh -c "${tidy_line//build\/clang/$SCRATCH}"
expect_in "clang-tidy on the probe" "warning_probe.cpp:$(grep -n '^short narrowed' machinery/warning_probe.cpp | cut -d: -f1):" \
    "$SCRATCH/tidy.log"
