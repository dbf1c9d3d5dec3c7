#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the Windows icons (.ico) from the SVGs, the same bytes on every run. A size up to 48 px
# may have a drawing of its own (SIZE/NAME.svg) on its pixel grid: scaled down, an edge inside a
# pixel blurs; 20 and 40 are what Windows takes at 125 %. Needs librsvg2-bin and icoutils.
# Usage: windows/icons/draw.sh [DIR]   (writes DIR/NAME.ico; by default beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
svgs=$(cd "$here/../../icons" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in planimetro pari installa disinstalla; do
    pngs=()
    for size in 16 20 24 32 40 48 64 256; do
        svg=$svgs/$name.svg
        [ ! -e "$svgs/$size/$name.svg" ] || svg=$svgs/$size/$name.svg
        rsvg-convert --width "$size" --height "$size" "$svg" --output "$work/$name-$size.png"
        pngs+=("$work/$name-$size.png")
    done
    # 32-bit bitmaps, which every Windows reads, keep the alpha where icotool would pick a
    # palette; 256 px as PNG, the form Windows stores it in.
    icotool --create --bit-depth=32 --output "$out/$name.ico" "${pngs[@]:0:7}" --raw "${pngs[7]}"
done
