#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# msiexec /x, silent, removes all that the MSI installed, Windows Installer's own record of the
# product too.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
takes_down_the_prefix
code=$(property "$msi" ProductCode)
status=0
run_msiexec /x "$code" /qn || status=$?
expect "msiexec /x $code /qn: its status" 0 "$status"
expect_msi_gone "$code" "$(unix_installed)"
"$WINESERVER" -k || true
