#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer puts the zip's files and its uninstaller in Program Files, dated at the install.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
expect "installed files" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$(unix_installed)")"
unzip -q "$zip" -d "$scratch"
for file in LEGGIMI.txt copyright.txt pari.exe planimetro.exe; do
    cmp "$scratch/$folder/$file" "$(unix_installed)/$file"
    [ "$(stat -c %Y "$(unix_installed)/$file")" -ge "$(stat -c %Y "$setup")" ] ||
        { echo "$file is dated $(date -r "$(unix_installed)/$file"), before the installer was made" >&2; exit 1; }
done
expect "the uninstaller's icon" "$(icon_images "$icons/disinstalla.ico")" "$(icon_images "$(unix_installed)/disinstalla.exe" 2>/dev/null)"
expect "the version information of the uninstaller" \
    "$(expected_version_information 041004e4 disinstalla disinstalla disinstalla.exe)" \
    "$(version_information "$(unix_installed)/disinstalla.exe")"
