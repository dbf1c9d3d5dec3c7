#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI run by a person over the installer's programs says in Italian why it installs nothing
# and waits for OK; the installer's installation stays.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
on_a_screen
install_fresh "$setup"
refused 1603 "planimetro e pari sono già installati dal programma di installazione, in $installed: questo pacchetto \
non li installa una seconda volta. Disinstallali prima da Impostazioni > App, poi installa il pacchetto." \
    "$WINE" msiexec /i "$msi"
expect "the uninstall entries after the MSI's refusal" planimetro-pari "$(entries)"
