#!/usr/bin/env bash
# A returning user's folder: installed again, without /D=, the programs go where they
# are; an installer of a later version replaces them there under the one entry, and keeps
# a file of the user's; /D= still chooses another folder.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_prefix
install_fresh "$setup" '/D=C:\Strumenti\planimetro-pari'
tools=$WINEPREFIX/drive_c/Strumenti/planimetro-pari
echo mine >"$tools/appunti.txt"
expect_installed_in() {
    expect "the folder of the uninstall entry" "$1" "$(registry_value InstallLocation)"
    expect "the entries for planimetro-pari" 1 \
        "$("$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | grep -c 'planimetro')"
    expect "the version of the uninstall entry" "$2" "$(registry_value DisplayVersion)"
}
"$WINE" "$setup" /S 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Strumenti\planimetro-pari' "$version"
[ ! -e "$(unix_installed)" ] || { echo "a second copy in $(unix_installed)" >&2; exit 1; }

# The same files, made into the installer of the next version.
raised=${version%.*}.$((${version##*.} + 1))
unzip -q "$zip" -d "$scratch"
"$CMAKE" -DMAKENSIS="$MAKENSIS" -DSCRIPT="$source/packaging/installer.nsi" -DVERSION="$raised" \
    -DPUBLISHER="$publisher" -DCOPYRIGHT_YEAR="$year" -DSTAGING="$PWD/$scratch/$folder" -DICONS="$icons" \
    -DOUTFILE="$PWD/$scratch/raised-setup.exe" -P "$source/cmake/windows-installer.cmake"
"$WINE" "$scratch/raised-setup.exe" /S 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Strumenti\planimetro-pari' "$raised"
expect "the files after the upgrade" $'LEGGIMI.txt\nappunti.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$tools")"
expect "the user's file after the upgrade" mine "$(cat "$tools/appunti.txt")"
expect_in "the uninstaller after the upgrade" "041004e4/FileVersion=$raised" <(version_information "$tools/disinstalla.exe")

"$WINE" "$scratch/raised-setup.exe" /S '/D=C:\Altrove' 2>/dev/null
"$WINESERVER" -w
expect_installed_in 'C:\Altrove' "$raised"
[ -e "$WINEPREFIX/drive_c/Altrove/pari.exe" ] || { echo "nothing installed in C:\\Altrove" >&2; exit 1; }
"$WINESERVER" -k || true
