#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows checks' remove_prefix removes a prefix that a Wine program still writes into after
# the first kill, as one does that connects late on a slow machine: a stand-in wineserver whose
# second -k alone stops the writer.
set -euo pipefail
cd "$(dirname "$0")/.."
. windows/checks/lib/remove-prefix.sh
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/prefix/drive_c"
prefix=$SCRATCH/prefix
(while :; do mkdir -p "$prefix/drive_c/written-$RANDOM"; done) &
writer=$!
trap 'kill "$writer" 2>/dev/null || true' EXIT
WINESERVER=$SCRATCH/wineserver
cat >"$WINESERVER" <<END
#!/bin/sh
[ "\$1" = -k ] || exit 0
echo k >>"$SCRATCH/kills"
[ "\$(wc -l <"$SCRATCH/kills")" -lt 2 ] || kill $writer
END
chmod +x "$WINESERVER"
sleep 0.2
remove_prefix "$prefix" 2>"$SCRATCH/rm.log" || true
if [ -e "$prefix" ]; then
    cat "$SCRATCH/rm.log"
    echo "the prefix is still there after remove_prefix, written after the first kill" >&2
    exit 1
fi
echo "removed after $(wc -l <"$SCRATCH/kills") kills"
rm -rf "$SCRATCH"
