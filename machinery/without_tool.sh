#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A tool missing stops the configure of the preset that needs it, naming its Debian package.
# Usage: without_tool.sh PRESET TOOL_PATH LINE [OPTION…]
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
fails "the $1 preset's configure without $2" "$SCRATCH/configure.log" \
    without "$2" -- cmake --preset "$1" -B "$SCRATCH/build" "${@:4}"
expect_in "configure without $2" "$3" "$SCRATCH/configure.log"
