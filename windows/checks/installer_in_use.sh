#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With pari open, a later installer and the entry's quiet uninstall change nothing and say so by
# their status; once pari is closed, the uninstall is complete by the time it returns 0.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix
make_installer "$raised" "$scratch/raised-setup.exe"
install_fresh "$setup" '/D=C:\Strumenti\planimetro-pari'
tools=$WINEPREFIX/drive_c/Strumenti/planimetro-pari
before=$(installed_files "$tools")
open_pari 'C:\Strumenti\planimetro-pari\pari.exe'
status=0
"$WINE" "$scratch/raised-setup.exe" /S 2>/dev/null || status=$?
expect "the status of an update with pari open" 2 "$status"
expect "the files after an update with pari open" "$before" "$(installed_files "$tools")"
expect "the version of the uninstall entry after an update with pari open" "$version" "$(registry_value DisplayVersion)"
status=0
run_entry QuietUninstallString || status=$?
expect "the status of the entry's quiet uninstall with pari open" 2 "$status"
expect "what was left with pari open" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$tools")"
expect "Start-menu entries left with pari open" "$installer_menu" "$(LC_ALL=C ls "$(unix_menu)")"
wine_reg query "$uninstall_key" >/dev/null 2>&1 || { echo "the uninstall entry is gone" >&2; exit 1; }
close_pari
status=0
run_entry QuietUninstallString || status=$?
expect "the status of the entry's quiet uninstall once pari is closed" 0 "$status"
expect_uninstalled "$tools"
"$WINESERVER" -k || true
