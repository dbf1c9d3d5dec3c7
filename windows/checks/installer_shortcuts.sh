#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer's Start-menu entries start each program in its folder, in a normal window, with
# its icon and its description, and open LEGGIMI.txt; the installed LEGGIMI.txt describes them.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
expect "Start-menu entries" "$installer_menu" "$(LC_ALL=C ls "$(unix_menu)")"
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
# No icon of its own: Windows shows the icon of the program that opens a .txt.
expect "the LEGGIMI shortcut" "Icon index=0
Local path=$installed\\LEGGIMI.txt
Description=Che cosa fanno planimetro e pari e come si usano
Working directory=$installed
Command line arguments=
Window=1" "$(lnk_fields "$(unix_menu)/LEGGIMI.lnk")"
tr -d '\r' <"$(unix_installed)/LEGGIMI.txt" | tr -s ' \n' '  ' >"$scratch/LEGGIMI.line"
expect_in "LEGGIMI.txt says" "nel menu Start la cartella \"$(basename "$(unix_menu)")\" con tre voci, \"Planimetro\", \"Pari\" e \"LEGGIMI\"" \
    "$scratch/LEGGIMI.line"
