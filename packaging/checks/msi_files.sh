#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI puts the zip's files in Program Files, and nothing else: no uninstaller of its own,
# Windows Installer removes it.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
. "$checks/common_msi.sh"
wine_prefix msi
expect "installed files" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$(unix_installed)")"
unzip -q "$zip" -d "$scratch"
for file in LEGGIMI.txt copyright.txt pari.exe planimetro.exe; do
    cmp "$scratch/$folder/$file" "$(unix_installed)/$file"
done
