#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer never puts an earlier version over a later one: silently it ends with 1638 and
# changes nothing, on a screen it says why and what to do; the same version again reinstalls.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
make_installer "$raised" "$scratch/raised-setup.exe"
install_fresh "$scratch/raised-setup.exe"
before=$(installed_files "$(unix_installed)")

status=0
"$WINE" "$setup" "$silent" 2>/dev/null || status=$?
"$WINESERVER" -w
expect "the status of version $version's installer over $raised" "$(wine_status 1638)" "$status"
expect "the files after the refused downgrade" "$before" "$(installed_files "$(unix_installed)")"
expect "the version of the uninstall entry after the refused downgrade" "$raised" "$(registry_value DisplayVersion)"

on_a_screen
"$WINE" "$setup" >"$scratch/setup.log" 2>&1 &
setup_pid=$!
message="Nel computer è installata la versione $raised di planimetro e pari, più recente di questa ($version): questo programma di installazione non la sostituisce con una precedente.\\n\\nPer tornare alla versione $version, disinstalla prima la $raised da Impostazioni > App."
until=$((SECONDS + 120))
until grep -qxF -- "$message" <<<"$("$WINE" "$WINDOW_TEXTS" "Installazione di planimetro e pari $version" 2>/dev/null)"; do
    kill -0 "$setup_pid" 2>/dev/null || { echo "the installer ended before its message: $(cat "$scratch/setup.log")" >&2; exit 1; }
    [ "$SECONDS" -lt "$until" ] || { echo "the installer's message never came in two minutes" >&2; exit 1; }
    sleep 0.2
done
[ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/downgrade.png"
# OK by its number: Wine's message boxes speak the locale's language.
"$WINE" "$WINDOW_TEXTS" "Installazione di planimetro e pari $version" '#1' 2>/dev/null
status=0
wait "$setup_pid" || status=$?
expect "the status of the installer whose message was shown" "$(wine_status 1638)" "$status"
expect "the files after the message" "$before" "$(installed_files "$(unix_installed)")"

status=0
"$WINE" "$scratch/raised-setup.exe" "$silent" 2>/dev/null || status=$?
"$WINESERVER" -w
expect "the status of version $raised's installer again" 0 "$status"
[ "$(installed_files "$(unix_installed)")" != "$before" ] || { echo "the same version again replaced nothing" >&2; exit 1; }
