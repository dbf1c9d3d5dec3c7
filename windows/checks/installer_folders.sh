#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run again without /D=, the installer keeps the earlier folder, the user's files in it and the
# one entry; /D= still chooses another, accented too. LEGGIMI.txt names the folder chosen, and its
# uninstall line works there.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix
# expect_leggimi FOLDER UNIX_FOLDER: the zip's text with FOLDER in place of the usual folder.
expect_leggimi() {
    local zipped
    zipped=$(cat "$scratch/$folder/LEGGIMI.txt"; echo .)
    zipped=${zipped%.}
    printf '%s' "${zipped//"$installed"/"$1"}" >"$scratch/LEGGIMI.expected"
    diff "$scratch/LEGGIMI.expected" "$2/LEGGIMI.txt" >&2 ||
        { echo "the LEGGIMI.txt installed in $1 is not the zip's naming that folder" >&2; exit 1; }
}
make_installer "$raised" "$scratch/raised-setup.exe"
install_fresh "$setup" '/D=C:\Strumenti\planimetro-pari'
tools=$WINEPREFIX/drive_c/Strumenti/planimetro-pari
expect_leggimi 'C:\Strumenti\planimetro-pari' "$tools"
echo mine >"$tools/appunti.txt"
expect_installed_in() {
    expect "the folder of the uninstall entry" "$1" "$(registry_value InstallLocation)"
    expect "the entries for planimetro-pari" 1 \
        "$(wine_reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | grep -c 'planimetro')"
    expect "the version of the uninstall entry" "$2" "$(registry_value DisplayVersion)"
}
"$WINE" "$setup" /S 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Strumenti\planimetro-pari' "$version"
[ ! -e "$(unix_installed)" ] || { echo "a second copy in $(unix_installed)" >&2; exit 1; }

"$WINE" "$scratch/raised-setup.exe" /S 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Strumenti\planimetro-pari' "$raised"
expect "the files after the upgrade" $'LEGGIMI.txt\nappunti.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$tools")"
expect "the user's file after the upgrade" mine "$(cat "$tools/appunti.txt")"
expect_in "the uninstaller after the upgrade" "041004e4/FileVersion=$raised" <(version_information "$tools/disinstalla.exe")

# Wine decodes its command line in the locale's encoding; the accent needs UTF-8.
LC_ALL=C.UTF-8 "$WINE" "$scratch/raised-setup.exe" /S '/D=C:\Città' 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Città' "$raised"
[ -e "$WINEPREFIX/drive_c/Città/pari.exe" ] || { echo "nothing installed in C:\\Città" >&2; exit 1; }
expect_leggimi 'C:\Città' "$WINEPREFIX/drive_c/Città"
uninstall=$(tr -d '\r' <"$WINEPREFIX/drive_c/Città/LEGGIMI.txt" | sed -n 's/^    \(.*disinstalla\.exe.*\)/\1/p')
status=0
LC_ALL=C.UTF-8 "$WINE" "$COMMAND_LINE" "$uninstall" 2>/dev/null || status=$?
expect "the status of the installed LEGGIMI.txt's \"$uninstall\"" 0 "$status"
expect_uninstalled "$WINEPREFIX/drive_c/Città"
"$WINESERVER" -k || true
