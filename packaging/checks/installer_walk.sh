#!/usr/bin/env bash
# The installer and the uninstaller page by page, as a user clicks through them, on a
# screen of their own: each page's texts and buttons, as Wine draws them.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_prefix
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Xvfb takes a free display and writes its number. Beside other servers it has died before
# writing it, once, in a root of its own: then it starts again, and its log is kept for the
# failure's report.
xvfb='' number=''
trap 'kill "$xvfb" 2>/dev/null || true; "$WINESERVER" -k 2>/dev/null || true' EXIT
for attempt in 1 2 3; do
    rm -f "$scratch/display"
    mkfifo "$scratch/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    read -r -t 30 number <"$scratch/display" && break
    echo "Xvfb did not start (attempt $attempt): $(cat "$scratch/xvfb.log")" >&2
    kill "$xvfb" 2>/dev/null || true
done
[ -n "$number" ] || exit 1
export DISPLAY=:$number
# page WINDOW BUTTON TEXT…: waits until WINDOW shows every TEXT, then clicks BUTTON (- for none).
page() {
    local window=$1 button=$2 text shown until=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$until" ]; do
        shown=$("$WINE" "$WINDOW_TEXTS" "$window" 2>/dev/null | tr -d '&')
        for text in "${@:3}"; do
            grep -qxF -- "$text" <<<"$shown" || continue 2
        done
        # SCREENSHOTS=FOLDER keeps a picture of each page, for a person to look at.
        [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/$((++pages)).png"
        [ "$button" = - ] || "$WINE" "$WINDOW_TEXTS" "$window" "$button" 2>/dev/null
        return
    done
    import -window root "$scratch/screen.png" 2>/dev/null || true
    echo "the page of \"$window\" with $(printf '"%s" ' "${@:3}")never came; it shows (on $scratch/screen.png):" >&2
    echo "$shown" >&2
    exit 1
}
setup_title="Installazione di planimetro e pari $version" pages=0
"$WINE" "$setup" >/dev/null 2>&1 &
page "$setup_title" "Avanti >" "$setup_title" "Avanti >" \
    "Questa procedura installa nel computer planimetro e pari, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.\\n\\nPer proseguire, seleziona 'Avanti'."
# The copyright is shown, not agreed to.
page "$setup_title" "Avanti >" "Informazioni sul copyright" "Avanti >" \
    "Leggi che cosa è permesso prima di installare planimetro e pari $version." \
    "Nessuna licenza è ancora concessa: il testo dice che cosa è permesso."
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

# With pari open, the uninstaller says so and waits; once pari is closed, Riprova goes on.
open_pari "$installed\\pari.exe"
uninstaller_title="Disinstallazione di planimetro e pari $version"
"$WINE" "$installed\\disinstalla.exe" >/dev/null 2>&1 &
page "$uninstaller_title" "Disinstalla" "Disinstalla il programma planimetro e pari $version." "Disinstalla" "$installed\\" \
    "planimetro e pari verranno disinstallati da questa cartella. Per avviare la disinstallazione, seleziona 'Disinstalla'."
page "$uninstaller_title" - \
    "planimetro o pari è ancora aperto e non si può rimuovere.\\n\\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà rimosso."
[ -e "$(unix_installed)/planimetro.exe" ] || { echo "planimetro.exe went while pari was open" >&2; exit 1; }
close_pari
# IDRETRY, whatever language Wine's own buttons speak.
"$WINE" "$WINDOW_TEXTS" "$uninstaller_title" "#4" 2>/dev/null
page "$uninstaller_title" "Avanti >" "Disinstallazione completata" "Avanti >" \
    "planimetro e pari sono stati rimossi: l'elenco dice che cosa."
page "$uninstaller_title" "Chiudi" "Disinstallazione completata" "Chiudi" \
    "planimetro e pari sono stati disinstallati dal computer.\\n\\nPremi Chiudi per uscire."
"$WINESERVER" -w
expect_uninstalled "$(unix_installed)"
