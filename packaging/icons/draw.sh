#!/usr/bin/env bash
# Draws each Windows icon from its SVG: the programs', the installer's and the uninstaller's,
# in the sizes Windows asks for, 16, 20, 24, 32, 40, 48, 64 and 256 pixels, in one .ico each,
# the same bytes on every run. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
# Usage: packaging/icons/draw.sh [DIR]   (writes DIR/NAME.ico; by default beside the SVGs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in planimetro pari installa disinstalla; do
    pngs=()
    for size in 16 20 24 32 40 48 64 256; do
        rsvg-convert --width "$size" --height "$size" "$here/$name.svg" --output "$work/$name-$size.png"
        pngs+=("$work/$name-$size.png")
    done
    # The small sizes as bitmaps, which every Windows reads; 256 as PNG, as Windows keeps it.
    icotool --create --output "$out/$name.ico" "${pngs[@]:0:7}" --raw "${pngs[7]}"
done
