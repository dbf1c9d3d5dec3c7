#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The icons are drawn from their SVGs, the same bytes every time.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
windows/icons/draw.sh "$SCRATCH"
for svg in icons/*.svg; do
    icon=$(basename "$svg" .svg)
    cmp "windows/icons/$icon.ico" "$SCRATCH/$icon.ico"
done
