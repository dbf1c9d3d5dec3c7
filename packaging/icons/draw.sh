#!/usr/bin/env bash
# Draws each program's Windows icon from its SVG: 16, 32, 48 and 256 pixels in one .ico, the
# same bytes on every run. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
# Usage: packaging/icons/draw.sh [DIR]   (writes DIR/NAME.ico; by default beside the SVGs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in planimetro pari; do
    pngs=()
    for size in 16 32 48 256; do
        rsvg-convert --width "$size" --height "$size" "$here/$name.svg" --output "$work/$name-$size.png"
        pngs+=("$work/$name-$size.png")
    done
    # The three small sizes as bitmaps, which every Windows reads; 256 as PNG, as Windows keeps it.
    icotool --create --output "$out/$name.ico" "${pngs[@]:0:3}" --raw "${pngs[3]}"
done
