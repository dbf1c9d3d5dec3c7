#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-starts.sh PROGRAM [ARGUMENT…]: Wine's loader, WINE_LOADER, with PROGRAM ARGUMENT…, started
# again, three times at most, where the loader itself could not start it. Beside a score of other
# checks' Wine, a start now and then fails within milliseconds, status 1, before the program has
# run: "wine client error:0: recvmsg: Connection reset by peer". Only that is tried again: any
# other status or standard error is the program's, and is given as it came. Standard error is
# held until the try ends, so that a failed start's line reaches no one; standard input and
# output are the program's own. The checks' WINE is this script (common.sh).
set -uo pipefail
loader=$WINE_LOADER
held=$(mktemp)
trap 'rm -f "$held"' EXIT
status=0
for try in 1 2 3; do
    status=0
    "$loader" "$@" 2>"$held" || status=$?
    if [ "$status" != 1 ] || ! grep -q '^wine client error:' "$held"; then
        break
    fi
    echo "wine-starts: try $try of $1: Wine could not start it" >>"${WINE_STARTS_LOG:-/dev/null}"
done
cat "$held" >&2
exit "$status"
