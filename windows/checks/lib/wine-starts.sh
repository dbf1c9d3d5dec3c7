#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-starts.sh PROGRAM [ARGUMENT…]: Wine's loader, tried up to three times where Wine itself
# failed to start PROGRAM (status 1 with one of starts_failed's lines); any other outcome is the
# program's and passes through at once. With WINE_READS set, any failure is tried again: a
# registry read now and then fails with nothing said.
set -uo pipefail
loader=$WINE_LOADER
starts_failed='^\(wine client error:\|wine: chdir to \|wine: could not load kernel32\.dll\)'
held=$(mktemp) out=$(mktemp)
trap 'rm -f "$held" "$out"' EXIT
status=0
for try in 1 2 3; do
    status=0
    if [ -n "${WINE_READS:-}" ]; then
        "$loader" "$@" >"$out" 2>"$held" || status=$?
    else
        "$loader" "$@" 2>"$held" || status=$?
    fi
    [ "$status" != 0 ] || break
    { echo "wine-starts: try $try of $*: status $status"; head -c 2000 "$held"; } >>"${WINE_STARTS_LOG:-/dev/null}"
    if [ -z "${WINE_READS:-}" ] && { [ "$status" != 1 ] || ! grep -q "$starts_failed" "$held"; }; then
        break
    fi
done
[ -z "${WINE_READS:-}" ] || cat "$out"
cat "$held" >&2
exit "$status"
