#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# .ci/lib/build-verdict.sh passes a build that ran and passed every test as its builder, and
# names each fault planted in a small log.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
good='USER=builder
100% tests passed, 0 tests failed out of 245
Status: successful'
printf '%s\n' "$good" >"$SCRATCH/good.log"
expect "the verdict on a good build" 245 "$(.ci/lib/build-verdict.sh "$SCRATCH/good.log" 0 builder)"
# status|sed's change to the good log|the fault said
while IFS='|' read -r status change fault; do
    sed "$change" "$SCRATCH/good.log" >"$SCRATCH/case.log"
    verdict=0
    said=$(.ci/lib/build-verdict.sh "$SCRATCH/case.log" "$status" builder) || verdict=$?
    expect "the verdict's status where $fault" 1 "$verdict"
    expect "what it says where $fault" "$fault" "$said"
done <<'END'
2|p|sbuild's status is 2
0|s/^Status: successful$/Status: attempted/|sbuild says not that the build was successful
0|s/^100% tests passed, 0 tests failed out of 245$/98% tests passed, 5 tests failed out of 245/|the test step did not run its tests and pass them all
0|s/^100% tests passed, 0 tests failed out of 245$/No tests were found!!!/|the test step did not run its tests and pass them all
0|s/^Status: successful$/The following tests did not run:\n&/|the test step left tests out
0|s/^USER=builder$/USER=root/|the build did not run as builder
END
