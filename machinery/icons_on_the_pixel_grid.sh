#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The yellow square and trays of the icons lie on the pixel grid at each size that has a drawing
# of its own, 16, 24, 32 and 48 pixels: no pixel of theirs blurs into the blue or the red.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
declare -A background=([planimetro]=1d4f91 [installa]=1d4f91 [disinstalla]=8e2424)
status=0
for icon in planimetro installa disinstalla; do
    mkdir "$SCRATCH/$icon"
    icotool -x -o "$SCRATCH/$icon" "windows/icons/$icon.ico"
    images=()
    for size in 16 24 32 48; do
        images+=("$SCRATCH/$icon/${icon}_"*"_${size}x${size}x32.png")
    done
    { [ "${#images[@]}" = 4 ] && [ -e "${images[3]}" ]; } || { echo "$icon.ico lacks a size: ${images[*]}" >&2; exit 1; }
    /usr/bin/python3 machinery/lib/yellow-edges.py "${background[$icon]}" "${images[@]}" || status=1
done
exit $status
