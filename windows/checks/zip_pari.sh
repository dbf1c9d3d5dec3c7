#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zipped programs pass the dialogue tables, which hold LEGGIMI.txt's menu numbers and status.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
wine_prefix
# Made first: Wine making a prefix during the tables would write about it on standard error.
fresh_wine_prefix
dialogue_tables "$scratch/$folder/planimetro.exe" "$scratch/$folder/pari.exe"
"$WINESERVER" -k || true
