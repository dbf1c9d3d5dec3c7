#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zipped programs hold the dialogue tables, as the build's do: LEGGIMI.txt's menu
# numbers and exit status among them.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
wine_prefix
# The prefix made first: one that Wine makes for the tables says so on standard error.
fresh_wine_prefix
dialogue_tables "$scratch/$folder/planimetro.exe" "$scratch/$folder/pari.exe"
"$WINESERVER" -k || true
