#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The msiexec lines that LEGGIMI.txt and the docs give, run as they stand: each /i installs
# (where the folder property they name says, given one) and each /x removes, with status 0.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
code=$(property "$msi" ProductCode)
leggimi=$(unzip -p "$zip" "$folder/LEGGIMI.txt" | tr -d '\r')
doc() { "$source/tools/doc-blocks.sh" get docs/windows.md "$1" | sed "s/VERSION/$version/g"; }
declare -A commands=(
    [LEGGIMI.txt]=$(sed -n 's/^    \(msiexec .*\)/\1/p' <<<"$leggimi")
    [docs]=$(doc msi-install && doc msi-remove))
declare -A folder_property=(
    [LEGGIMI.txt]=$(sed -n 's/.*con \([A-Z]*\)=CARTELLA in un.altra cartella.*/\1/p' <<<"$leggimi")
    [docs]=$(doc msi-install-elsewhere | sed -n 's/.* \([A-Z]*\)=FOLDER$/\1/p'))
for text in LEGGIMI.txt docs; do
    install=$(grep '^msiexec /i ' <<<"${commands[$text]}") || { echo "$text gives no msiexec /i line" >&2; exit 1; }
    remove=$(grep '^msiexec /x ' <<<"${commands[$text]}") || { echo "$text gives no msiexec /x line" >&2; exit 1; }
    [ -n "${folder_property[$text]}" ] || { echo "$text names no property for another folder" >&2; exit 1; }
    for where in "" 'C:\Strumenti\pp'; do
        fresh_wine_prefix
        read -ra words <<<"$install"
        status=0
        run_msiexec "${words[@]:1}" ${where:+"${folder_property[$text]}=$where"} || status=$?
        expect "$text's \"$install\" ${where:+with ${folder_property[$text]}=$where}: its status" 0 "$status"
        installed_in=$(to_unix "${where:-$installed}")
        [ -e "$installed_in/pari.exe" ] || { echo "$text's \"$install\" installed no $installed_in/pari.exe" >&2; exit 1; }
        read -ra words <<<"$remove"
        status=0
        run_msiexec "${words[@]:1}" || status=$?
        expect "$text's \"$remove\": its status" 0 "$status"
        expect_msi_gone "$code" "$installed_in"
    done
done
"$WINESERVER" -k || true
