#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wine prefix that every check's is a copy of (copy_prefix), made once for the run by
# wineboot, and its digest, to which wine_template_unchanged holds it once the checks have run.
# wineboot alone makes it: two Wine programs started together in a new prefix both start its
# server, and one of them ends at once ("wine: chdir to /tmp/…/server-…: No such file or
# directory"). Beside other checks wineboot has also failed alone, once in two dozen runs
# ("could not load kernel32.dll, status c0000135"): then the prefix is made again.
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
