#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zipped programs hold the dialogue tables, as the build's do: LEGGIMI.txt's menu
# numbers and exit status among them.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
unzip -q "$zip" -d "$scratch"
wine_prefix
# The prefix made first, as Wine says so on standard error.
mkdir -p "$WINEPREFIX"
"$WINE" wineboot.exe --init </dev/null >/dev/null 2>&1
dialogue_tables "$scratch/$folder/planimetro.exe" "$scratch/$folder/pari.exe"
"$WINESERVER" -k || true
