#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A later MSI given INSTALLDIR goes there and leaves nothing where the earlier one was; its
# LEGGIMI.txt names no folder, the deployer's choice, and says how to find it.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
msi_install_fresh "$msi" 'INSTALLDIR=C:\Strumenti\pp'
leggimi=$(tr -d '\r' <"$(to_unix 'C:\Strumenti\pp')/LEGGIMI.txt")
expect "the folder the MSI's LEGGIMI.txt tells to enter" 'cd /d "CARTELLA"' "$(grep '^ *cd /d "[A-Z]*:\?[^%]*"$' <<<"$leggimi" | sed 's/^ *//')"
grep -qF 'clic destro su "Pari" e "Proprietà": la' <<<"$leggimi" ||
    { echo "the MSI's LEGGIMI.txt does not say how to find the folder" >&2; exit 1; }

make_msi "$raised" "$PWD/$scratch/raised.msi"
raised_code=$(property "$scratch/raised.msi" ProductCode)
status=0
run_msiexec /i "$scratch/raised.msi" /qn 'INSTALLDIR=C:\Altrove\pp' || status=$?
expect "msiexec /i of version $raised with INSTALLDIR=C:\\Altrove\\pp: its status" 0 "$status"
expect "the files where INSTALLDIR said" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' \
    "$(LC_ALL=C ls "$(to_unix 'C:\Altrove\pp')")"
# shellcheck disable=SC1003 # a Windows folder, ending in a backslash
expect "the folder of the entry" 'C:\Altrove\pp\' "$(entry_value "$raised_code" InstallLocation)"
[ ! -e "$(to_unix 'C:\Strumenti\pp')" ] || { echo "the upgrade left C:\\Strumenti\\pp" >&2; exit 1; }
run_msiexec /x "$raised_code" /qn
expect_msi_gone "$raised_code" "$(to_unix 'C:\Altrove\pp')"
"$WINESERVER" -k || true
