#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI's Start-menu entries match the installer's but name no icon, as an MSI's entry can name
# only one of its Icon table, kept apart under C:\Windows\Installer: Windows shows the program's
# own. Their working folder ends in a backslash, as every Windows Installer folder does.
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
