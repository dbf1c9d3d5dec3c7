#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer and the uninstaller page by page, as a user clicks through them, on a
# screen of their own: each page's texts and buttons, as Wine draws them; Annulla, which
# asks first; an update over an open pari, which replaces nothing; and the uninstaller with
# pari open, given up and then let go on once pari is closed.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix
fresh_wine_prefix
make_installer "$raised" "$scratch/raised-setup.exe"
on_a_screen

# start NAME WINDOWS_PROGRAM [OPTION…]: the program of the pages to come, beside the walk;
# what Wine says of it goes to the scratch folder's NAME.log.
start() {
    "$WINE" "${@:2}" >"$scratch/$1.log" 2>&1 &
    started=$! started_name=$1
}
# page WINDOW BUTTON TEXT…: waits until WINDOW shows every TEXT, then clicks BUTTON (- for
# none), in two minutes at most; shown is then what the page shows. A program that ended
# with a failure shows no page: the wait ends there. (Run as it stands, an uninstaller ends at
# once, well, when it has started its copy, which shows the pages; the entry's command runs it
# in place.)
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
        # Each reading is a program of its own, and one that fails is read again.
        shown=$("$WINE" "$WINDOW_TEXTS" "$window" 2>>"$scratch/window-texts.log" | tr -d '&') || continue
        for text in "${@:3}"; do
            grep -qxF -- "$text" <<<"$shown" || continue 2
        done
        # SCREENSHOTS=FOLDER keeps a picture of each page, for a person to look at.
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
# ends WINDOW WHAT [STATUS]: within a minute WINDOW is gone and the program of the pages has
# ended, with STATUS if given.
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
# not_shown WHAT TEXT: the page that page last waited for does not show TEXT.
not_shown() {
    ! grep -qxF -- "$2" <<<"$shown" || { echo "$1: the page shows \"$2\"" >&2; exit 1; }
}
# The buttons of Windows' own message boxes by their numbers, whatever language Wine's speak.
no='#7' retry='#4' cancel='#2'
setup_title="Installazione di planimetro e pari $version" pages=0 started=''

start installer "$setup"
welcome="Questa procedura installa nel computer planimetro e pari, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.\\n\\nPer proseguire, seleziona 'Avanti'."
# Annulla asks before it ends anything; No goes back to the page.
page "$setup_title" Annulla "$setup_title" "Avanti >" "$welcome"
page "$setup_title" "$no" "Vuoi davvero interrompere l'installazione di planimetro e pari?"
page "$setup_title" "Avanti >" "$setup_title" "Avanti >" "$welcome"
# The licence is shown, not agreed to: the whole of copyright.txt, each paragraph one line that
# the box wraps at its own width (as the page shows a text, "\n" for a line break).
licence=$(cat "$source/product/copyright.it" "$source/product/copyright" "$source/LICENSE" |
    awk '/^$/ { if (paragraph != "") text = text paragraph "\\n\\n"; paragraph = ""; next }
        { paragraph = paragraph (paragraph == "" ? "" : /^[ \t*-]/ ? "\\n" : " ") $0 }
        END { print text paragraph "\\n" }')
page "$setup_title" "Avanti >" "Licenza" "Avanti >" \
    "Leggi la licenza di planimetro e pari $version prima di installarli." \
    "I programmi si possono copiare e distribuire con la licenza MIT, senza garanzia." "$licence"
page "$setup_title" "Installa" "Selezione cartella installazione" "Installa" "$installed"
page "$setup_title" "Chiudi" "Installazione completata" "Chiudi" "Apri LEGGIMI.txt" \
    "planimetro e pari sono stati installati: si aprono dal menu Start, nella cartella \"planimetro e pari\".\\n\\nPremi Chiudi per uscire."
# The box left ticked opens LEGGIMI.txt in Notepad.
until=$((SECONDS + 60))
until xdotool search --onlyvisible --name '^LEGGIMI\.txt - ' >/dev/null; do
    [ "$SECONDS" -lt "$until" ] ||
        { echo "Notepad did not open LEGGIMI.txt; the screen shows: $(xdotool search --onlyvisible --name . getwindowname %@)" >&2; exit 1; }
    sleep 0.2
done
"$WINE" taskkill /im notepad.exe >/dev/null 2>&1
"$WINESERVER" -w

# The next version over an open pari: it says which program is open and, given up, replaces
# nothing.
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

# With pari open, the uninstaller says so and waits; given up, it removes nothing.
uninstaller_title="Disinstallazione di planimetro e pari $version"
# confirm BUTTON [FOLDER]: the first page, naming FOLDER (the copy of itself that an uninstaller
# hands on to names the folder with a \ at its end, the entry's command without).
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
# So does the uninstall entry's command, as the installed-apps settings run it, whose status
# says it.
start uninstaller "$COMMAND_LINE" "$(registry_value UninstallString)"
confirm Disinstalla "$installed"
page "$uninstaller_title" "$cancel" "$open_question"
page "$uninstaller_title" Annulla "Disinstallazione interrotta" "pari era aperto: nulla è stato rimosso." Annulla
ends "$uninstaller_title" "the entry's uninstall given up" 2
expect "the installed files after the uninstall was given up" "$before" "$(installed_files "$(unix_installed)")"

# Again, by the entry's command: Annulla asks here too; then, once pari is closed, Riprova goes
# on, and the list of what was removed is on the page; once the uninstaller has ended, with
# status 0, nothing of the programs is left.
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
# Nor the uninstaller's moves of its own file, run in place, through the temporary folder.
! grep '^item: .*\\Temp\b' <<<"$shown" || { echo "the list shows the uninstaller's own steps" >&2; exit 1; }
expect "the last line of the uninstaller's list" "item: Disinstallazione completata" "$(grep '^item: ' <<<"$shown" | tail -n 1)"
page "$uninstaller_title" "Chiudi" "Disinstallazione completata" "Chiudi" \
    "planimetro e pari sono stati disinstallati dal computer.\\n\\nPremi Chiudi per uscire."
ends "$uninstaller_title" "the entry's uninstall" 0
expect_uninstalled "$(unix_installed)"
