#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Says whether a Debian build's log shows the package built as USER, with its tests all run and
# passed (one or more, none skipped or left out): prints the fault and exits 1, or prints the
# number of tests.
# Usage: .ci/lib/build-verdict.sh LOG STATUS USER
set -euo pipefail
log=$1 status=$2 user=$3
fault=
if [ "$status" != 0 ]; then
    fault="sbuild's status is $status"
elif ! grep -qx 'Status: successful' "$log"; then
    fault="sbuild says not that the build was successful"
elif ! grep -q '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$log"; then
    fault="the test step did not run its tests and pass them all"
elif grep -q '^The following tests did not run:$' "$log"; then
    fault="the test step left tests out"
elif ! grep -qx "USER=$user" "$log"; then
    fault="the build did not run as $user"
fi
if [ -n "$fault" ]; then
    echo "$fault"
    exit 1
fi
sed -n 's/^100% tests passed, 0 tests failed out of //p' "$log"
