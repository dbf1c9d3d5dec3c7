#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The uninstall entry's quiet command, as a deployment tool runs it, removes all the installer
# made, and only that (a file of the user's stays), before it returns 0: whoever waits for it
# then finds nothing of the programs left.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
takes_down_the_prefix
echo mine >"$(unix_installed)/appunti.txt"
status=0
run_entry QuietUninstallString || status=$?
expect "the status of the entry's quiet uninstall" 0 "$status"
expect "what the quiet uninstall left in the program folder once it returned" appunti.txt \
    "$(ls "$(unix_installed)")"
expect_uninstalled
"$WINESERVER" -k || true
