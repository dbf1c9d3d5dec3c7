#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One folder, named as the zip is, wherever it is extracted.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
expect "what the zip holds" "$folder" "$(ls "$scratch")"
expect "files in the zip's folder" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$scratch/$folder")"
unpacked=$scratch/$folder
# Every entry has the release's time, which unzip gives back: the folder too, which a zip
# without its entry would leave dated at the extraction.
expect "the times of the zip's folder and files" "$(stat -c %Y "$unpacked/planimetro.exe")" \
    "$(find "$unpacked" -printf '%T@\n' | sed 's/\..*//' | sort -u)"
# For Notepad: UTF-8 behind a byte order mark, and CR LF lines.
for text in LEGGIMI.txt copyright.txt; do
    expect "CR LF lines of $text" "$(wc -l <"$unpacked/$text")" "$(grep -c $'\r$' "$unpacked/$text")"
    expect "the byte order mark of $text" "efbbbf" "$(head -c 3 "$unpacked/$text" | od -An -tx1 | tr -d ' ')"
    iconv -f UTF-8 -t UTF-16 "$unpacked/$text" >/dev/null
done
# The copyright text in Italian, then in English with the licence's own text, then the notices
# of the runtime libraries linked in (machinery.windows_runtime_notices holds which they are).
expect "copyright.txt" "$(printf '\xef\xbb\xbf'
    { cat "$source/product/copyright.it" "$source/product/copyright" "$source/LICENSE" "$source/product/notices/heading"
        for notice in mingw-w64 gdtoa winpthreads gcc-runtime; do echo; cat "$source/product/notices/$notice"; done; } |
    sed 's/$/\r/')" \
    "$(cat "$unpacked/copyright.txt")"
tr -d '\r' <"$unpacked/LEGGIMI.txt" | sed '1s/^\xef\xbb\xbf//' >"$scratch/LEGGIMI.lf"
# Accents are letters, not apostrophes, and cd changes the drive too, into the zip's folder.
# A double-click leaves planimetro's area on the screen until a key, as it does pari's verdict.
for words in "è pari o dispari" "finché non si preme un tasto, anche dopo l'area di planimetro" "Si può anche" \
    'cd /d "C:\Program Files\planimetro-pari"' "cd /d \"%USERPROFILE%\\Downloads\\$folder\"" \
    "L'archivio .zip contiene la cartella $folder"; do
    expect_in "LEGGIMI.txt" "$words" "$scratch/LEGGIMI.lf"
done
expect "apostrophes for accents in LEGGIMI.txt" "" "$(grep -E "(e|finche|puo|li)' " "$scratch/LEGGIMI.lf" || true)"
# Each title as long as its underline.
expect "titles and their underlines in LEGGIMI.txt" "" "$(awk '/^(=+|-+)$/ && length($0) != length(title) {
    print NR ": " length($0) " under " length(title) " characters" } { title = $0 }' "$scratch/LEGGIMI.lf")"
expect "LEGGIMI.txt's title" "planimetro e pari $version - due programmi per la console di Windows" "$(head -n 1 "$scratch/LEGGIMI.lf")"
# What a user acts on: the menu's numbers, the exit status and that planimetro ends at a
# command prompt without a pause after the area, which the zipped programs' dialogue tables
# hold them to (zip_pari); the switch for a silent install and uninstall, the one the
# installer's checks use; and the MSI's silent install, its folder's property and its menu
# entries, which its checks hold it to.
tr -s ' \n' '  ' <"$scratch/LEGGIMI.lf" >"$scratch/LEGGIMI.line"
for statement in "Chiede la figura (1 per il quadrato, 2 per il triangolo)" \
    "Lo stato d'uscita è 0; è 1 solo se l'output non si può scrivere." \
    "Dal Prompt dei comandi, dove la finestra resta comunque, planimetro non attende dopo l'area." \
    "Senza domande, l'installazione, dalla cartella del programma di installazione: $setup /S e la disinstallazione:" \
    "msiexec /i planimetro-pari-$version-win64.msi /qn /norestart con INSTALLDIR=CARTELLA in un'altra cartella" \
    "la cartella \"planimetro e pari\" ha tre voci: \"Planimetro\", \"Pari\" e \"LEGGIMI\"."; do
    expect_in "LEGGIMI.txt says" "$statement" "$scratch/LEGGIMI.line"
done
