#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The entry's quiet uninstall removes all the installer made, and only that, before it returns 0,
# as a deployment tool waiting for it expects; a file of the user's stays.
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
