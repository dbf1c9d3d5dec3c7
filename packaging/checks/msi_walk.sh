#!/usr/bin/env bash
# The MSI as a person runs it, without /qn, on a screen of its own: it installs, drawing no
# window (Wine's msiexec has no basic UI, and the MSI no dialogs of its own); and each refusal
# says in Italian why nothing is installed, and waits for OK: the MSI of an earlier version over
# a later one, the MSI over the installer's programs, and the installer over the MSI's.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
. "$checks/common_msi.sh"
wine_prefix
raised=${version%.*}.$((${version##*.} + 1))
make_msi "$raised" "$PWD/$scratch/raised.msi"
# Xvfb takes a free display and writes its number.
xvfb=''
trap 'kill "$xvfb" 2>/dev/null || true; "$WINESERVER" -k 2>/dev/null || true' EXIT
mkfifo "$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 30 number <"$scratch/display" || { echo "Xvfb wrote no display number in 30 s: $(cat "$scratch/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$number
rm -rf "$WINEPREFIX"
mkdir -p "${WINEPREFIX%/*}"

# refused EXPECTED_STATUS TEXT COMMAND…: COMMAND shows TEXT in a window (a message box, whatever
# Wine titles it), alone, until its OK (IDOK, 1) is pressed, and then ends with EXPECTED_STATUS.
refused() {
    local status=0 shown='' until=$((SECONDS + 120))
    "${@:3}" >/dev/null 2>&1 &
    local pid=$!
    until grep -qxF -- "$2" <<<"$shown"; do
        if [ "$SECONDS" -ge "$until" ] || ! kill -0 "$pid" 2>/dev/null; then
            import -window root "$scratch/screen.png" 2>/dev/null || true
            echo "no window said \"$2\" in 120 s while $3 ${*:4} ran; the screen shows (on $scratch/screen.png):" >&2
            echo "$shown" >&2
            exit 1
        fi
        sleep 0.2
        # A Wine that fails to start it shows nothing yet: the loop goes on, and says so in time.
        shown=$("$WINE" "$WINDOW_TEXTS" "" 2>/dev/null | tr -d '&') || shown=''
    done
    # SCREENSHOTS=FOLDER keeps a picture of each message, for a person to look at.
    [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/msi-$((++pictures)).png"
    expect "what the window beside \"$2\" shows, in any order" "$(printf '%s\n' "$2" OK | LC_ALL=C sort)" \
        "$(LC_ALL=C sort <<<"$shown")"
    "$WINE" "$WINDOW_TEXTS" "" "#1" 2>/dev/null || { echo "no OK button to press beside \"$2\"" >&2; exit 1; }
    wait "$pid" || status=$?
    "$WINESERVER" -w
    expect "the status of $3 ${*:4}" "$(wine_status "$1")" "$status"
}
pictures=0

status=0
run_msiexec /i "$scratch/raised.msi" || status=$?
expect "msiexec /i of version $raised without /qn: its status" 0 "$status"
raised_code=$(property "$scratch/raised.msi" ProductCode)
expect "the uninstall entries after msiexec /i" "$raised_code" "$(entries)"

refused 1603 "Nel computer è già installata una versione più recente di planimetro e pari: questa non la sostituisce. \
Per installare questa versione, disinstalla prima quella da Impostazioni > App." "$WINE" msiexec /i "$msi"
expect "the version after the refused downgrade" "$raised" "$(entry_value "$raised_code" DisplayVersion)"

refused 1638 "planimetro e pari sono già installati dal pacchetto MSI: questo programma di installazione non li installa \
una seconda volta.\\n\\nPer aggiornarli usa il pacchetto MSI della nuova versione, oppure disinstallali prima da \
Impostazioni > App." "$WINE" "$setup"
expect "the uninstall entries after the installer's refusal" "$raised_code" "$(entries)"

run_msiexec /x "$raised_code" /qn
install_fresh "$setup"
refused 1603 "planimetro e pari sono già installati dal programma di installazione, in $installed: questo pacchetto \
non li installa una seconda volta. Disinstallali prima da Impostazioni > App, poi installa il pacchetto." \
    "$WINE" msiexec /i "$msi"
expect "the uninstall entries after the MSI's refusal" planimetro-pari "$(entries)"
