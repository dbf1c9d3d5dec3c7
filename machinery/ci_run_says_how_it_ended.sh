#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# .ci/run, with stand-ins for its steps: where every step passes, it ends with status 0 and its
# last line says so; where one step fails, it ends with status 1 and names the steps that ran it.
# Either way no other line says that something failed: what the run tidies at its end (a
# sampler of the disk that has ended already) is no failure of the run's, and its folder is gone.
# A run that fails halfway stops the steps still running and removes its folder; a step that
# hangs is stopped at its time limit, which leaves the run within CI's 90 minutes; the disk the
# run's own files take fails it above its limit, and what another job writes beside it does not.
# The stand-ins leave what the run takes from the steps (the Raspberry Pi's packages beside the
# clone, the source package's mark, reprotest's amd64 package).
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
clone=$SCRATCH/clone
# Every stand-in, by its name: it notes its process, fails where FAIL_STEPS names it (once the
# hanging step runs, with HANGING), hangs where HANG_STEP does, and writes WRITE_BYTES where
# WRITE_STEP does (in a file of the run's TMPDIR, or in WRITE_TO, as another job would), staying
# a few of the sampler's rounds.
cat >"$SCRATCH/stand-in" <<'END'
name=${0##*/}
name=${name%.sh}
echo "$$" >>"$PIDS"
case " ${FAIL_STEPS:-} " in
    *" $name "*)
        [ -z "${HANGING:-}" ] || until [ -e "$PIDS.hanging" ]; do sleep 0.1; done
        exit 1 ;;
esac
if [ "$name" = "${HANG_STEP:-}" ]; then
    touch "$PIDS.hanging"
    exec sleep 600
fi
if [ "$name" = "${WRITE_STEP:-}" ]; then
    head -c "$WRITE_BYTES" /dev/zero >"${WRITE_TO:-$(mktemp)}"
    sleep 5
fi
END
# run [VARIABLE=VALUE…]: .ci/run in a copy with stand-in steps, in the environment given; its
# output in the scratch folder, and its status.
run() {
    rm -rf "$SCRATCH/clone" "$SCRATCH"/planimetro-pari* "$SCRATCH/tmp" "$SCRATCH"/pids*
    mkdir -p "$clone/.ci/steps" "$SCRATCH/tmp"
    cp .ci/run "$clone/.ci/"
    for step in .ci/steps/*; do
        { echo '#!/bin/bash'; cat "$SCRATCH/stand-in"; } >"$clone/$step"
    done
    cat >>"$clone/.ci/steps/raspberry-pi.sh" <<'END'
touch "$1" ../planimetro-pari_0_arm64.deb ../planimetro-pari_0_armhf.deb
END
    cat >>"$clone/.ci/steps/reprotest.sh" <<'END'
mkdir -p "$1" && touch "$1/planimetro-pari_0_amd64.deb"
END
    chmod +x "$clone"/.ci/steps/*
    local status=0
    (cd "$clone" && env CI=true TMPDIR="$SCRATCH/tmp" PIDS="$SCRATCH/pids" "$@" bash .ci/run </dev/null >"$SCRATCH/run.log" 2>&1) ||
        status=$?
    echo "$status"
}
# The run's folder, under its TMPDIR, is gone once it has ended; no stand-in is still running.
tidied() {
    expect "what the run left in its TMPDIR ($1)" "" "$(ls -A "$SCRATCH/tmp")"
    local pid running tries=0
    # A signal takes a moment to end a process.
    while
        running=()
        while read -r pid; do
            ! kill -0 "$pid" 2>/dev/null || running+=("$pid")
        done <"$SCRATCH/pids"
        ((${#running[@]} && tries++ < 50))
    do sleep 0.1; done
    # Stopped here, so that a fault leaves no sleeper behind the check.
    ((${#running[@]} == 0)) || kill "${running[@]}" 2>/dev/null || true
    expect "the stand-ins still running once the run had ended ($1)" "" "${running[*]}"
}

status=$(run)
expect "the run's status where every step passes" 0 "$status"
expect "its last line" "ci: all checks passed in" "$(tail -n 1 "$SCRATCH/run.log" | sed 's/ [0-9]* s$//')"
expect "its lines of a failure" "" "$(grep 'fail' "$SCRATCH/run.log" || true)"
tidied "every step passed"
# A hang waits for the step's limit: what is left of CI's 90 minutes once the steps have ended
# must still hold what follows them.
limit=$(sed -n 's/^ci: each step has at most \([0-9]*\) s, the run 5400 s$/\1/p' "$SCRATCH/run.log")
if [ -z "$limit" ] || ((limit > 5400 - 600)); then
    grep '^ci: each step' "$SCRATCH/run.log"
    echo "a step's time limit leaves the run no room within CI's 5400 s" >&2
    exit 1
fi

status=$(run FAIL_STEPS=workflow)
expect "the run's status where the workflow step fails" 1 "$status"
expect "its lines of a failure" "ci: these steps failed: asan memcheck web" "$(grep 'fail' "$SCRATCH/run.log")"
tidied "the workflow step failed"

# The README's installs fail while the steps started before them are still running.
status=$(run FAIL_STEPS=readme-installs HANG_STEP=workflow HANGING=1)
expect "the run's status where the README's installs fail" 1 "$status"
tidied "the README's installs failed with steps running"

status=$(run HANG_STEP=signed-package CI_STEP_LIMIT=2)
expect "the run's status where a step hangs" 1 "$status"
expect "what it says of the hang" "ci: signed-package was stopped after its 2 s
ci: these steps failed: signed-package" "$(grep 'stopped after\|steps failed' "$SCRATCH/run.log" | sort -u)"
tidied "a step hung"

# The disk, with a limit of 1 MiB sampled every second: 3 MiB in a step's TMPDIR fail the run,
# and 8 MiB that another job writes beside the clone do not.
small=(CI_DISK_LIMIT=$((1024 * 1024)) CI_DISK_EVERY=1)
status=$(run "${small[@]}" WRITE_STEP=machinery WRITE_BYTES=$((3 * 1024 * 1024)))
expect "the run's status where a step writes 3 MiB, above the limit" 1 "$status"
expect "its lines of a failure" "ci: these steps failed: disk-use" "$(grep 'fail' "$SCRATCH/run.log")"
tidied "a step wrote too much"
status=$(run "${small[@]}" WRITE_STEP=machinery WRITE_BYTES=$((8 * 1024 * 1024)) WRITE_TO="$SCRATCH/another-job")
expect "the run's status where another job writes 8 MiB beside the clone" 0 "$status"
rm -f "$SCRATCH/another-job"
tidied "another job wrote beside the run"
