#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI installs the zip's files and no uninstaller of its own: Windows Installer removes it.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
expect "installed files" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$(unix_installed)")"
unzip -q "$zip" -d "$scratch"
for file in copyright.txt pari.exe planimetro.exe; do
    cmp "$scratch/$folder/$file" "$(unix_installed)/$file"
done
# LEGGIMI.txt differs from the zip's only in how to reach the folder from the Prompt dei comandi,
# as the folder is the deployer's choice (msi_upgrade_elsewhere).
for part in '1,/^Dal Prompt dei comandi/p' '/^L.archivio .zip contiene/,$p'; do
    expect "LEGGIMI.txt as the zip has it ($part)" "$(sed -n "$part" "$scratch/$folder/LEGGIMI.txt")" \
        "$(sed -n "$part" "$(unix_installed)/LEGGIMI.txt")"
done
