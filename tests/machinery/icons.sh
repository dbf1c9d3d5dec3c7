#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The icons are drawn from their SVGs, the same bytes every time.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
packaging/icons/draw.sh "$SCRATCH"
for svg in packaging/icons/*.svg; do
    icon=$(basename "$svg" .svg)
    cmp "packaging/icons/$icon.ico" "$SCRATCH/$icon.ico"
done
