#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI run by a person installs drawing no window (Wine's msiexec has no basic UI, the MSI no
# dialogs); a refused downgrade, and the installer over it, say in Italian why and wait for OK.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
raised=${version%.*}.$((${version##*.} + 1))
make_msi "$raised" "$PWD/$scratch/raised.msi"
fresh_wine_prefix
on_a_screen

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

