#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI of a later version replaces an earlier one installed with INSTALLDIR in that folder,
# without being told it, under the one entry, keeping a file of the user's; the earlier over the
# later is refused silently (1603) and changes nothing; msiexec /x leaves only the user's file.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
msi_install_fresh "$msi" 'INSTALLDIR=C:\Strumenti\pp'
tools=$WINEPREFIX/drive_c/Strumenti/pp
code=$(property "$msi" ProductCode)
# expect_installed WHEN CODE VERSION FILES: CODE alone, in C:\Strumenti\pp, none in Program Files.
expect_installed() {
    expect "the uninstall entries $1" "$2" "$(entries)"
    expect "the version $1" "$3" "$(entry_value "$2" DisplayVersion)"
    # shellcheck disable=SC1003 # a Windows folder, ending in a backslash
    expect "the folder of the entry $1" 'C:\Strumenti\pp\' "$(entry_value "$2" InstallLocation)"
    expect "the files $1" "$4" "$(LC_ALL=C ls "$tools")"
    [ ! -e "$(unix_installed)" ] || { echo "a copy in $(unix_installed) $1" >&2; exit 1; }
    expect "the Pari entry's program $1" 'Local path=C:\Strumenti\pp\pari.exe' \
        "$(lnk_fields "$(msi_menu)/Pari.lnk" | grep '^Local path=')"
}
expect_installed "after the install" "$code" "$version" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe'
echo mine >"$tools/appunti.txt"

raised=${version%.*}.$((${version##*.} + 1))
make_msi "$raised" "$PWD/$scratch/raised.msi"
raised_code=$(property "$scratch/raised.msi" ProductCode)
[ "$raised_code" != "$code" ] || { echo "version $raised has the product code of $version" >&2; exit 1; }
status=0
run_msiexec /i "$scratch/raised.msi" /qn || status=$?
expect "msiexec /i of version $raised: its status" 0 "$status"
files=$'LEGGIMI.txt\nappunti.txt\ncopyright.txt\npari.exe\nplanimetro.exe'
expect_installed "after the upgrade" "$raised_code" "$raised" "$files"
expect "the user's file after the upgrade" mine "$(cat "$tools/appunti.txt")"

status=0
run_msiexec /i "$msi" /qn || status=$?
expect "msiexec /i of version $version over $raised: its status" "$(wine_status 1603)" "$status"
expect_installed "after the refused downgrade" "$raised_code" "$raised" "$files"

status=0
run_msiexec /x "$raised_code" /qn || status=$?
expect "msiexec /x $raised_code: its status" 0 "$status"
expect_msi_gone "$raised_code"
expect "what the removal left in the folder" appunti.txt "$(ls "$tools")"
"$WINESERVER" -k || true
