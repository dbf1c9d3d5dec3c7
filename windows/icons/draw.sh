#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws each Windows icon from its SVG: the programs', the installer's and the uninstaller's,
# in the sizes Windows asks for, 16, 20, 24, 32, 40, 48, 64 and 256 pixels, in one .ico each,
# the same bytes on every run. 16, 20, 24, 32, 40 and 48 pixels have drawings of their own,
# SIZE/NAME.svg, with their edges on the pixel grid, as Windows' icon guidelines ask: scaled
# down, an edge that falls inside a pixel blurs (20 and 40 are what Windows takes at a display
# scaled to 125 %). NAME.svg itself lies on the grid at 32 pixels for those with none
# there (planimetro, pari). Needs rsvg-convert (librsvg2-bin) and
# icotool (icoutils).
# Usage: windows/icons/draw.sh [DIR]   (writes DIR/NAME.ico; by default beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
# The drawings are every platform's, in the icons folder at the top of the tree.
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
    # The small sizes as bitmaps of 32 bits, which every Windows reads, with their alpha even
    # where icotool would choose a palette; 256 as PNG, as Windows keeps it.
    icotool --create --bit-depth=32 --output "$out/$name.ico" "${pngs[@]:0:7}" --raw "${pngs[7]}"
done
