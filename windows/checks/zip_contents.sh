#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip holds one folder, named as the zip, with the release's time on every entry, and texts
# that Notepad reads and that say what a user acts on.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
expect "what the zip holds" "$folder" "$(ls "$scratch")"
expect "files in the zip's folder" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$scratch/$folder")"
unpacked=$scratch/$folder
# The folder's entry too: without one, unzip would date the folder at the extraction.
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
# Accents are letters, not apostrophes; cd /d changes the drive too. A double-click leaves
# planimetro's area on screen until a key, as it does pari's verdict.
for words in "è pari o dispari" "finché non si preme un tasto, anche dopo l'area di planimetro" "Si può anche" \
    'cd /d "C:\Program Files\planimetro-pari"' "cd /d \"%USERPROFILE%\\Downloads\\$folder\"" \
    "L'archivio .zip contiene la cartella $folder"; do
    expect_in "LEGGIMI.txt" "$words" "$scratch/LEGGIMI.lf"
done
expect "apostrophes for accents in LEGGIMI.txt" "" "$(grep -E "(e|finche|puo|li)' " "$scratch/LEGGIMI.lf" || true)"
expect "titles and their underlines in LEGGIMI.txt" "" "$(awk '/^(=+|-+)$/ && length($0) != length(title) {
    print NR ": " length($0) " under " length(title) " characters" } { title = $0 }' "$scratch/LEGGIMI.lf")"
expect "LEGGIMI.txt's title" "planimetro e pari $version - due programmi per la console di Windows" "$(head -n 1 "$scratch/LEGGIMI.lf")"
# What a user acts on, which the dialogue tables and the packages' checks hold them to.
tr -s ' \n' '  ' <"$scratch/LEGGIMI.lf" >"$scratch/LEGGIMI.line"
for statement in "Chiede la figura (1 per il quadrato, 2 per il triangolo)" \
    "Lo stato d'uscita è 0; è 1 solo se l'output non si può scrivere." \
    "Dal Prompt dei comandi, dove la finestra resta comunque, planimetro non attende dopo l'area." \
    "Senza domande, l'installazione, dalla cartella del programma di installazione: $setup /S e la disinstallazione:" \
    "msiexec /i planimetro-pari-$version-win64.msi /qn /norestart con INSTALLDIR=CARTELLA in un'altra cartella" \
    "la cartella \"planimetro e pari\" ha tre voci: \"Planimetro\", \"Pari\" e \"LEGGIMI\"."; do
    expect_in "LEGGIMI.txt says" "$statement" "$scratch/LEGGIMI.line"
done
