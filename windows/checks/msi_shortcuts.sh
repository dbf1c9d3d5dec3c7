#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Start-menu folder "planimetro e pari" holds the installer's entries, Planimetro and Pari,
# and LEGGIMI: each starts its file in the install folder, in a normal window, and says what it
# does. The installer's entries name the program as their icon; the MSI's name none, and
# Windows shows the program's own icon, the same one: an MSI's entry can name only an icon of
# its Icon table, which Windows Installer keeps apart under C:\Windows\Installer. And their
# working folder ends in a backslash, as every folder of Windows Installer's does.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
menu=$(msi_menu)
expect "Start-menu entries" $'LEGGIMI.lnk\nPari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$menu")"
declare -A target=([Planimetro]=planimetro.exe [Pari]=pari.exe [LEGGIMI]=LEGGIMI.txt)
description[leggimi]="Che cosa fanno planimetro e pari e come si usano"
for name in Planimetro Pari LEGGIMI; do
    what=${target[$name]%.*}
    expect "the $name shortcut" "Icon index=0
Local path=$installed\\${target[$name]}
Description=${description[${what,,}]}
Working directory=$installed\\
Window=1" "$(lnk_fields "$menu/$name.lnk")"
done
