#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI and the installer never install side by side: while the other's programs are there each
# refuses silently (msiexec 1603, the installer 1638) and changes nothing, and installs after.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
code=$(property "$msi" ProductCode)
setup_files=$'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe'

install_fresh "$setup"
status=0
run_msiexec /i "$msi" /qn || status=$?
expect "msiexec /i over the installer's programs: its status" "$(wine_status 1603)" "$status"
expect "the uninstall entries after the MSI's refusal" planimetro-pari "$(entries)"
expect "the files after the MSI's refusal" "$setup_files" "$(LC_ALL=C ls "$(unix_installed)")"
[ ! -e "$(msi_menu)" ] || { echo "the refused MSI made $(msi_menu)" >&2; exit 1; }

"$WINE" "$installed\\disinstalla.exe" /S 2>/dev/null
"$WINESERVER" -w
status=0
run_msiexec /i "$msi" /qn || status=$?
expect "msiexec /i once the installer's programs are removed: its status" 0 "$status"

status=0
"$WINE" "$setup" /S 2>/dev/null || status=$?
"$WINESERVER" -w
expect "the installer over the MSI's programs: its status" "$(wine_status 1638)" "$status"
expect "the uninstall entries after the installer's refusal" "$code" "$(entries)"
expect "the files after the installer's refusal" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$(unix_installed)")"
[ ! -e "$(unix_menu)" ] || { echo "the refused installer made $(unix_menu)" >&2; exit 1; }

run_msiexec /x "$code" /qn
status=0
"$WINE" "$setup" /S 2>/dev/null || status=$?
"$WINESERVER" -w
expect "the installer once the MSI's programs are removed: its status" 0 "$status"
expect "the uninstall entries after the installer" planimetro-pari "$(entries)"
"$WINESERVER" -k || true
