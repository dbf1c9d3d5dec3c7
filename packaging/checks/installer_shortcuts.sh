#!/usr/bin/env bash
# The Start-menu folder holds a shortcut to each program, which starts it in its folder with
# its icon and says what it does.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_prefix installer
expect "Start-menu entries" $'Pari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$(unix_menu)")"
for program in planimetro pari; do
    name=${program^}
    expect "the $name shortcut" "Icon index=0
Local path=$installed\\$program.exe
Description=${description[$program]}
Working directory=$installed
Command line arguments=
Icon location=$installed\\$program.exe" "$(lnk_fields "$(unix_menu)/$name.lnk")"
done
