#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What downloads from Debian's mirrors is tried again when it fails, as a mirror now and then
# serves a file late or not at all: .ci/lib/tries.sh [--on STATUS,…] COMMAND… runs COMMAND up to three
# times, 15 s apart, while it fails (with --on, only while it fails with one of those statuses),
# and exits with the last try's status. COMMAND starts from nothing each time (what a try left of
# a root it makes is removed first by COMMAND itself).
set -uo pipefail
on=
if [ "${1:-}" = --on ]; then
    on=,$2,
    shift 2
fi
status=0
for try in 1 2 3; do
    "$@" && exit 0
    status=$?
    [ -z "$on" ] || [[ $on == *",$status,"* ]] || exit "$status"
    echo "tries: try $try of ${1##*/} failed (status $status)" >&2
    [ "$try" = 3 ] || sleep 15
done
exit "$status"
