#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A preset's configure speaks of no variable it never set.
# Usage: preset_says_nothing_of_unset_variables.sh PRESET
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cmake --preset "$1" -B "$SCRATCH/build" --warn-uninitialized >"$SCRATCH/configure.log" 2>&1 ||
    { cat "$SCRATCH/configure.log"; exit 1; }
if grep -A4 'CMake Warning' "$SCRATCH/configure.log"; then
    echo "the $1 preset's configure warns" >&2
    exit 1
fi
