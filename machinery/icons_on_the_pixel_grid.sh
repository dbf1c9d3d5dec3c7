#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# At each size drawn for its own (16 to 48 pixels), the icons' yellow square and trays lie on the
# pixel grid, no outline blurs into half transparency, and pari's small dots are round, no "+".
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
declare -A background=([planimetro]=1d4f91 [installa]=1d4f91 [disinstalla]=8e2424)
status=0
for icon in planimetro pari installa disinstalla; do
    mkdir "$SCRATCH/$icon"
    icotool -x -o "$SCRATCH/$icon" "windows/icons/$icon.ico"
    images=()
    for size in 16 20 24 32 40 48; do
        images+=("$SCRATCH/$icon/${icon}_"*"_${size}x${size}x32.png")
    done
    { [ "${#images[@]}" = 6 ] && [ -e "${images[5]}" ]; } || { echo "$icon.ico lacks a size: ${images[*]}" >&2; exit 1; }
    # Only the rounded corners are half transparent: some 1 % of an image drawn for its size,
    # 9 to 17 % of one scaled from another size's drawing.
    /usr/bin/python3 machinery/lib/half-transparent.py 3 "${images[@]}" || status=1
    # pari's dots blend at every size, being round, but none may read as a cross.
    if [ "$icon" = pari ]; then
        /usr/bin/python3 machinery/lib/round-dots.py ffffff "${images[@]}" || status=1
    else
        /usr/bin/python3 machinery/lib/yellow-edges.py "${background[$icon]}" "${images[@]}" || status=1
    fi
done
exit $status
