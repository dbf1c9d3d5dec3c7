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
# With WINE_READS set, PROGRAM only reads (reg query, reg export): a try that ends with any status
# but 0 is tried again too, as a read of a key that was there has ended with status 1 and nothing
# said, now and then; one of a key that is not there fails every time, and gives the same answer,
# only later. Its standard output is then held too, so that only the last try's comes out.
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
