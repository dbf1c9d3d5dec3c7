#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer and uninstaller clicked through on a screen of their own: Annulla asks first, an
# update over an open pari replaces nothing, the uninstall waits for pari to be closed.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix
fresh_wine_prefix
make_installer "$raised" "$scratch/raised-setup.exe"
on_a_screen

start() {
    "$WINE" "${@:2}" >"$scratch/$1.log" 2>&1 &
    started=$! started_name=$1
}
# page WINDOW BUTTON TEXT…: once WINDOW shows every TEXT, clicks BUTTON (- for none), within two
# minutes; shown is what the page showed. A program that failed ends the wait at once. (An
# uninstaller run from its folder ends with 0 once its copy in the temporary folder, which shows
# the pages, has started.)
page() {
    local window=$1 button=$2 text until=$((SECONDS + 120)) status
    shown=''
    while [ "$SECONDS" -lt "$until" ]; do
        if [ -n "$started" ] && ! kill -0 "$started" 2>/dev/null; then
            status=0
            wait "$started" || status=$?
            started=''
            [ "$status" = 0 ] || {
                echo "the $started_name ended (status $status) before the page of \"$window\" with" \
                    "$(printf '"%s" ' "${@:3}")came: $(cat "$scratch/$started_name.log")" >&2
                exit 1
            }
        fi
        # Each reading is a Windows program of its own, which Wine may fail to start: read again.
        shown=$("$WINE" "$WINDOW_TEXTS" "$window" 2>>"$scratch/window-texts.log" | tr -d '&') || continue
        for text in "${@:3}"; do
            grep -qxF -- "$text" <<<"$shown" || continue 2
        done
        # SCREENSHOTS=FOLDER keeps a picture of each page for a person to review.
        [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/$((++pages)).png"
        [ "$button" = - ] || "$WINE" "$WINDOW_TEXTS" "$window" "$button" 2>>"$scratch/window-texts.log" || continue
        return
    done
    import -window root "$scratch/screen.png" 2>/dev/null || true
    echo "the page of \"$window\" with $(printf '"%s" ' "${@:3}")and a button \"$button\" never came in two" \
        "minutes; it shows (on $scratch/screen.png):" >&2
    echo "$shown" >&2
    exit 1
}
# ends WINDOW WHAT [STATUS]: WINDOW and its program gone within a minute, with STATUS if given.
ends() {
    local until=$((SECONDS + 60)) status=0
    while { [ -n "$started" ] && kill -0 "$started" 2>/dev/null; } ||
        [ -n "$("$WINE" "$WINDOW_TEXTS" "$1" 2>/dev/null)" ]; do
        [ "$SECONDS" -lt "$until" ] || { echo "$2 did not end in a minute" >&2; exit 1; }
        sleep 0.2
    done
    [ -z "$started" ] || wait "$started" || status=$?
    started=''
    [ -z "${3:-}" ] || expect "the status of $2" "$3" "$status"
}
not_shown() {
    ! grep -qxF -- "$2" <<<"$shown" || { echo "$1: the page shows \"$2\"" >&2; exit 1; }
}
# Message boxes' buttons by their numbers, as their labels follow Wine's language.
no='#7' retry='#4' cancel='#2'
setup_title="Installazione di planimetro e pari $version" pages=0 started=''

start installer "$setup"
welcome="Questa procedura installa nel computer planimetro e pari, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.\\n\\nPer proseguire, seleziona 'Avanti'."
page "$setup_title" Annulla "$setup_title" "Avanti >" "$welcome"
page "$setup_title" "$no" "Vuoi davvero interrompere l'installazione di planimetro e pari?"
page "$setup_title" "Avanti >" "$setup_title" "Avanti >" "$welcome"
# The licence is shown, not agreed to: copyright.txt with each paragraph on one line, for the
# box to wrap at its width ("\n" is how the page reader writes a line break).
licence=$({ cat "$source/product/copyright.it" "$source/product/copyright" "$source/LICENSE" "$source/product/notices/heading"
        for notice in mingw-w64 gdtoa winpthreads gcc-runtime; do echo; cat "$source/product/notices/$notice"; done; } |
    awk '/^$/ { if (paragraph != "") text = text paragraph "\\n\\n"; paragraph = ""; next }
        { paragraph = paragraph (paragraph == "" ? "" : /^[ \t*-]/ ? "\\n" : " ") $0 }
        END { print text paragraph "\\n" }')
page "$setup_title" "Avanti >" "Licenza" "Avanti >" \
    "Leggi la licenza di planimetro e pari $version prima di installarli." \
    "I programmi si possono copiare e distribuire con la licenza MIT, senza garanzia." "$licence"
page "$setup_title" "Installa" "Selezione cartella installazione" "Installa" "$installed"
page "$setup_title" "Chiudi" "Installazione completata" "Chiudi" "Apri LEGGIMI.txt" \
    "planimetro e pari sono stati installati: si aprono dal menu Start, nella cartella \"planimetro e pari\".\\n\\nPremi Chiudi per uscire."
until=$((SECONDS + 60))
until xdotool search --onlyvisible --name '^LEGGIMI\.txt - ' >/dev/null; do
    [ "$SECONDS" -lt "$until" ] ||
        { echo "Notepad did not open LEGGIMI.txt; the screen shows: $(xdotool search --onlyvisible --name . getwindowname %@)" >&2; exit 1; }
    sleep 0.2
done
"$WINE" taskkill /im notepad.exe >/dev/null 2>&1
"$WINESERVER" -w

open_pari "$installed\\pari.exe"
before=$(installed_files "$(unix_installed)")
raised_title="Installazione di planimetro e pari $raised"
start update "$scratch/raised-setup.exe"
page "$raised_title" "Avanti >" "$raised_title" "Avanti >"
page "$raised_title" "Avanti >" "Licenza" "Avanti >"
page "$raised_title" "Installa" "Selezione cartella installazione" "Installa" "$installed\\"
page "$raised_title" "$cancel" \
    "pari è ancora aperto e non si può sostituire.\\n\\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà sostituito."
page "$raised_title" Annulla "Installazione interrotta" "pari era aperto: nulla è stato sostituito." Annulla
ends "$raised_title" "the update given up" 2
expect "the installed files after the update was given up" "$before" "$(installed_files "$(unix_installed)")"
expect "the version of the uninstall entry after the update was given up" "$version" "$(registry_value DisplayVersion)"

uninstaller_title="Disinstallazione di planimetro e pari $version"
# confirm BUTTON [FOLDER]: the uninstaller's first page. Its copy in the temporary folder is
# handed the folder with a trailing \, the entry's command without.
confirm() {
    page "$uninstaller_title" "$1" "Disinstallazione" "Rimuovi planimetro e pari $version dal computer." "Disinstalla" \
        "${2:-$installed\\}" "planimetro e pari verranno disinstallati da questa cartella. Per avviare la disinstallazione, seleziona 'Disinstalla'."
}
open_question="pari è ancora aperto e non si può rimuovere.\\n\\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà rimosso."
start uninstaller "$installed\\disinstalla.exe"
confirm Disinstalla
page "$uninstaller_title" "$cancel" "$open_question"
page "$uninstaller_title" Annulla "Disinstallazione interrotta" "pari era aperto: nulla è stato rimosso." Annulla \
    "item: pari è ancora aperto: nulla è stato rimosso."
ends "$uninstaller_title" "the uninstall given up"
# The entry's command, as the installed-apps settings run it, says by its status it was given up.
start uninstaller "$COMMAND_LINE" "$(registry_value UninstallString)"
confirm Disinstalla "$installed"
page "$uninstaller_title" "$cancel" "$open_question"
page "$uninstaller_title" Annulla "Disinstallazione interrotta" "pari era aperto: nulla è stato rimosso." Annulla
ends "$uninstaller_title" "the entry's uninstall given up" 2
expect "the installed files after the uninstall was given up" "$before" "$(installed_files "$(unix_installed)")"

start uninstaller "$COMMAND_LINE" "$(registry_value UninstallString)"
confirm Annulla "$installed"
page "$uninstaller_title" "$no" "Vuoi davvero interrompere la disinstallazione di planimetro e pari?"
confirm Disinstalla "$installed"
page "$uninstaller_title" - "$open_question"
[ -e "$(unix_installed)/planimetro.exe" ] || { echo "planimetro.exe went while pari was open" >&2; exit 1; }
close_pari
page "$uninstaller_title" "$retry" "$open_question"
page "$uninstaller_title" "Avanti >" "Disinstallazione completata" "Avanti >" \
    "planimetro e pari sono stati rimossi: qui sotto l'elenco di ciò che è stato eliminato." \
    "item: Eliminazione file: $installed\\pari.exe"
not_shown "the uninstaller's line of progress" "Installazione completata"
# The list shows what was removed, not the uninstaller's moves of itself through the Temp folder.
! grep '^item: .*\\Temp\b' <<<"$shown" || { echo "the list shows the uninstaller's own steps" >&2; exit 1; }
expect "the last line of the uninstaller's list" "item: Disinstallazione completata" "$(grep '^item: ' <<<"$shown" | tail -n 1)"
page "$uninstaller_title" "Chiudi" "Disinstallazione completata" "Chiudi" \
    "planimetro e pari sono stati disinstallati dal computer.\\n\\nPremi Chiudi per uscire."
ends "$uninstaller_title" "the entry's uninstall" 0
expect_uninstalled "$(unix_installed)"
