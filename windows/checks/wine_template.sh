#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The prefix every check's is a copy of, and its digest. wineboot makes it alone: two programs
# started in a new prefix both start its server, and one ends at once. Under load wineboot may
# still fail to load kernel32.dll, so it is tried three times.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
rm -rf "${template%/*}" "$PWD/package-checks/sockets"
for attempt in 1 2 3; do
    rm -rf "$template"
    mkdir -p "$template"
    # Not exported: the template is no check's own prefix, for finish to remove.
    if WINEPREFIX=$template WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d \
        "$WINE" wineboot.exe --init </dev/null >"$scratch/wineboot.log" 2>&1; then
        WINEPREFIX=$template "$WINESERVER" -w
        prefix_digest "$template" >"$template_digest"
        exit 0
    fi
    echo "wineboot could not make the Wine prefix (attempt $attempt): $(cat "$scratch/wineboot.log")" >&2
    WINEPREFIX=$template "$WINESERVER" -k 2>/dev/null || true
done
exit 1
