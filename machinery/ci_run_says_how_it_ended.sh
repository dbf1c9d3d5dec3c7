#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# .ci/run, with stand-ins for its steps: where every step passes, it ends with status 0 and its
# last line says so; where one step fails, it ends with status 1 and names the steps that ran it.
# Either way no other line says that something failed: what the run tidies at its end (a
# sampler of the disk that has ended already) is no failure of the run's. The stand-ins leave what the run takes from the steps (the Raspberry Pi's
# packages beside the clone, the source package's mark, reprotest's amd64 package).
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
clone=$SCRATCH/clone
# run FAILING: .ci/run in a copy with stand-in steps, of which FAILING (or none) fails; its
# output in the scratch folder, and its status.
run() {
    rm -rf "$SCRATCH/clone" "$SCRATCH"/planimetro-pari*
    mkdir -p "$clone/.ci/steps"
    cp .ci/run "$clone/.ci/"
    for step in .ci/steps/*; do
        printf '#!/bin/sh\n[ "%s" != "%s" ] || exit 1\n' "${step##*/}" "$1" >"$clone/$step"
    done
    cat >>"$clone/.ci/steps/raspberry-pi" <<'END'
touch "$1" ../planimetro-pari_0_arm64.deb ../planimetro-pari_0_armhf.deb
END
    cat >>"$clone/.ci/steps/reprotest" <<'END'
mkdir -p "$1" && touch "$1/planimetro-pari_0_amd64.deb"
END
    chmod +x "$clone"/.ci/steps/*
    local status=0
    (cd "$clone" && CI=true bash .ci/run </dev/null >"$SCRATCH/run.log" 2>&1) || status=$?
    echo "$status"
}
status=$(run none)
expect "the run's status where every step passes" 0 "$status"
expect "its last line" "ci: all checks passed in" "$(tail -n 1 "$SCRATCH/run.log" | sed 's/ [0-9]* s$//')"
expect "its lines of a failure" "" "$(grep 'fail' "$SCRATCH/run.log" || true)"
status=$(run workflow)
expect "the run's status where the workflow step fails" 1 "$status"
expect "its lines of a failure" "ci: these steps failed: asan memcheck web" "$(grep 'fail' "$SCRATCH/run.log")"
