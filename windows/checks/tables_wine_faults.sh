#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialogue tables run a case again where Wine itself failed: they pass under a stand-in that
# fails every other run as Wine does ("wine client error" and 1 at the start, ld.so's
# "Inconsistency detected" and 127 at the end), and fail each case under one that always fails.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
wine_prefix
fresh_wine_prefix
stand_in=$PWD/$scratch/flaky-wine
cat >"$stand_in" <<END
#!/bin/sh
# Of each four runs, the first fails at the start and the third at the end; with "always" in the
# mode file, each at the start. Files, not variables, as the tables clear the environment.
count=\$(cat "\$0.count" 2>/dev/null || echo 0)
echo \$((count + 1)) >"\$0.count"
if [ "\$(cat "\$0.mode")" = always ] || [ \$((count % 4)) = 0 ]; then
    echo "wine client error:0: recvmsg: Connection reset by peer" >&2
    exit 1
fi
if [ \$((count % 4)) = 2 ]; then
    "$WINE_LOADER" "\$@"
    echo "Inconsistency detected by ld.so: dl-fini.c: 51: _dl_fini: Assertion \\\`ns != LM_ID_BASE || i == nloaded' failed!" >&2
    exit 127
fi
exec "$WINE_LOADER" "\$@"
END
chmod +x "$stand_in"
cases='Cases/PariDialogue.*:Cases/PlanimetroDialogue.writes_exactly_the_expected_dialogue/triangle_3_by_5'
tables() {
    rm -f "$stand_in.count"
    echo "$1" >"$stand_in.mode"
    PLANIMETRO="$scratch/$folder/planimetro.exe" PARI="$scratch/$folder/pari.exe" EMULATOR="$stand_in" \
        "$DIALOGUE_TESTS" --gtest_filter="$cases" >"$scratch/tables.log" 2>&1
}
status=0
tables "every other" || status=$?
expect "the tables where Wine fails in every other run: their status" 0 "$status"
grep -q '^run 1: Wine failed ("wine client error:")$' "$scratch/tables.log" ||
    { echo "no case was run again for Wine's failed start" >&2; exit 1; }
grep -q '^run 1: Wine failed ("Inconsistency detected by ld.so:")$' "$scratch/tables.log" ||
    { echo "no case was run again for Wine's failure at its end" >&2; exit 1; }
status=0
tables always || status=$?
expect "the tables where Wine fails every time: their status" 1 "$status"
ran=$(grep -c '^\[ RUN      \]' "$scratch/tables.log")
failed=$(grep -o '^\[  FAILED  \] Cases/[^ ,]*' "$scratch/tables.log" | sort -u | wc -l)
expect "the tables where Wine fails every time: the cases that failed, of $ran" "$ran" "$failed"
"$WINESERVER" -k || true
