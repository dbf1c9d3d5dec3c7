#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' clang-tidy line fails as clang-tidy does, in sh, and shows the finding.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
tidy_line=$(tools/doc-blocks.sh get docs/maintaining.md clang-tidy)
[ "${tidy_line#cmake --workflow --preset clang && }" != "$tidy_line" ] ||
    { echo "the docs' clang-tidy line does not build with the clang preset first" >&2; exit 1; }
tidy_line=${tidy_line#cmake --workflow --preset clang && }
printf '[{"directory": "%s", "file": "%s/machinery/lib/warning_probe.cpp", "command": "clang++ -c %s/machinery/lib/warning_probe.cpp"}]\n' \
    "$PWD" "$PWD" "$PWD" >"$SCRATCH/compile_commands.json"
fails "the docs' clang-tidy line on a finding" "$SCRATCH/tidy.log" sh -c "${tidy_line//build\/clang/$SCRATCH}"
expect_in "clang-tidy on the probe" "warning_probe.cpp:$(grep -n '^short narrowed' machinery/lib/warning_probe.cpp | cut -d: -f1):" \
    "$SCRATCH/tidy.log"
