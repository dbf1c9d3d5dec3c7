#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Start-menu folder holds a shortcut to each program, which starts it in its folder, in a
# normal window, with its icon and says what it does; the installed LEGGIMI.txt names that
# folder and its entries.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
expect "Start-menu entries" $'Pari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$(unix_menu)")"
for program in planimetro pari; do
    name=${program^}
    expect "the $name shortcut" "Icon index=0
Local path=$installed\\$program.exe
Description=${description[$program]}
Working directory=$installed
Command line arguments=
Icon location=$installed\\$program.exe
Window=1" "$(lnk_fields "$(unix_menu)/$name.lnk")"
done
tr -d '\r' <"$(unix_installed)/LEGGIMI.txt" | tr -s ' \n' '  ' >"$scratch/LEGGIMI.line"
expect_in "LEGGIMI.txt says" "nel menu Start la cartella \"$(basename "$(unix_menu)")\" con due voci, \"Planimetro\" e \"Pari\"" \
    "$scratch/LEGGIMI.line"
