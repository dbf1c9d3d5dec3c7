#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tries.sh [--on STATUS,…] COMMAND…: COMMAND up to three times, 15 s apart, while it fails (with
# --on, with one of those statuses), as Debian's mirrors now and then serve a file late or not at
# all. COMMAND must clear what an earlier try left.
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
