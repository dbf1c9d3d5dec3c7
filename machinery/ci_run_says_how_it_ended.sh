#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# .ci/run, with stand-ins for its steps, ends with status 0 and says so when all pass, and with
# status 1 naming the failed steps otherwise, with no other line of failure and its folder gone;
# a halfway failure stops the running steps, a hang is stopped within CI's 90 minutes, and the
# disk its own files take fails it above its limit, while another job's files do not.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
clone=$SCRATCH/clone
# The stand-in fails where FAIL_STEPS names it (once the hanging step runs, with HANGING), hangs
# where HANG_STEP does, writes WRITE_BYTES where WRITE_STEP does (in TMPDIR, or WRITE_TO as another
# job would), and stays a few of the sampler's rounds; it leaves what the run takes from the steps.
cat >"$SCRATCH/stand-in" <<'END'
name=${0##*/}
name=${name%.sh}
echo "$$" >>"$PIDS"
[ ! -e /proc/self/autogroup ] || echo "$name $(sed 's/.* nice //' /proc/self/autogroup) $(nice)" >>"$PIDS.nice"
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
# run [VARIABLE=VALUE…]: .ci/run's status in a copy with the stand-ins, its output in SCRATCH.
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
    cat >>"$clone/.ci/steps/fresh-debian.sh" <<'END'
[ -z "${1:-}" ] || touch "$1/planimetro-pari_0_amd64.buildinfo"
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
# The fresh Debian's blocks, one after another, are the run's longest chain: every step beside it
# runs at nice 19, and so does its session's group, where Linux schedules sessions as groups, but
# the short sanitizer and memcheck workflows, whose tests time the programs.
if [ -e /proc/self/autogroup ]; then
    for step in fresh-debian workflow machinery buildd signed-package reprotest raspberry-pi armv6-refused; do
        want="19 19"
        # A new session's group starts at 0; the fresh Debian keeps the run's own nice.
        [ "$step" != fresh-debian ] && [ "$step" != workflow ] || want="0 $(nice)"
        expect "the nice of $step and of its session's group" "$want" \
            "$(sed -n "s/^$step //p" "$SCRATCH/pids.nice" | sort -u)"
    done
fi
# What is left of the 90 minutes once a hung step is stopped must still hold what follows the steps.
limit=$(sed -n 's/^ci: each step has at most \([0-9]*\) s, the run 5400 s$/\1/p' "$SCRATCH/run.log")
if [ -z "$limit" ] || ((limit > 5400 - 600)); then
    grep '^ci: each step' "$SCRATCH/run.log"
    echo "a step's time limit leaves the run no room within CI's 5400 s" >&2
    exit 1
fi

status=$(run FAIL_STEPS=workflow)
expect "the run's status where the workflow step fails" 1 "$status"
expect "its lines of a failure" "ci: these steps failed: asan memcheck" "$(grep 'fail' "$SCRATCH/run.log")"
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

# A limit of 1 MiB sampled every second: 3 MiB in a step's TMPDIR fail the run, 8 MiB that
# another job writes beside the clone do not.
small=(CI_DISK_LIMIT=$((1024 * 1024)) CI_DISK_EVERY=1)
status=$(run "${small[@]}" WRITE_STEP=machinery WRITE_BYTES=$((3 * 1024 * 1024)))
expect "the run's status where a step writes 3 MiB, above the limit" 1 "$status"
expect "its lines of a failure" "ci: these steps failed: disk-use" "$(grep 'fail' "$SCRATCH/run.log")"
tidied "a step wrote too much"
status=$(run "${small[@]}" WRITE_STEP=machinery WRITE_BYTES=$((8 * 1024 * 1024)) WRITE_TO="$SCRATCH/another-job")
expect "the run's status where another job writes 8 MiB beside the clone" 0 "$status"
rm -f "$SCRATCH/another-job"
tidied "another job wrote beside the run"
