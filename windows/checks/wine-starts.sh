#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-starts.sh PROGRAM [ARGUMENT…]: Wine's loader, WINE_LOADER, with PROGRAM ARGUMENT…, started
# again, three times at most, where the loader itself could not start it. Beside a score of other
# checks' Wine, a start now and then fails within milliseconds, status 1, before the program has
# run, with one of the lines in starts_failed on standard error: Wine's client could not reach a
# server just started or ending ("wine client error:0: recvmsg: Connection reset by peer"), the
# server's folder was gone as the client went into it ("wine: chdir to /tmp/…/server-…: No such
# file or directory", when two programs start together in a prefix with no server), or the
# loader found no kernel32.dll ("wine: could not load kernel32.dll, status c0000135"). Only that
# is tried again: any other status or standard error is the program's, and is given as it came.
# Standard error is held until the try ends, so that a failed start's line reaches no one;
# standard input and output are the program's own. The checks' WINE is this script (common.sh).
set -uo pipefail
loader=$WINE_LOADER
starts_failed='^\(wine client error:\|wine: chdir to \|wine: could not load kernel32\.dll\)'
held=$(mktemp)
trap 'rm -f "$held"' EXIT
status=0
for try in 1 2 3; do
    status=0
    "$loader" "$@" 2>"$held" || status=$?
    if [ "$status" != 0 ]; then
        { echo "wine-starts: try $try of $*: status $status"; head -c 2000 "$held"; } >>"${WINE_STARTS_LOG:-/dev/null}"
    fi
    if [ "$status" != 1 ] || ! grep -q "$starts_failed" "$held"; then
        break
    fi
done
cat "$held" >&2
exit "$status"
