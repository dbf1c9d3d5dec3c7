#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The uninstaller removes all it made, and only that: a file of the user's stays.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_prefix installer
echo mine >"$(unix_installed)/appunti.txt"
"$WINE" "$installed\\disinstalla.exe" /S 2>/dev/null
"$WINESERVER" -w
expect "what the uninstaller left in the program folder" appunti.txt "$(ls "$(unix_installed)")"
expect_uninstalled
"$WINESERVER" -k || true
