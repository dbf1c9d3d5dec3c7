#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The workflow PRESET (asan, memcheck or web) passes, every test's labels are known and chosen by
# its test preset, and the programs really carry what the preset checks them with (sanitizers,
# valgrind). With --built, the workflow has passed already (the web one, in the fresh Debian's
# blocks) and only its build is checked.
# Usage: .ci/steps/workflow.sh [--built] PRESET
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
built=
if [ "${1:-}" = --built ]; then
    built=yes
    shift
fi
preset=$1
if [ -z "$built" ]; then
    # The web tests' npm packages, as web/tests/package-lock.json pins them.
    [ "$preset" != web ] || npm ci --prefix web/tests --no-audit --no-fund
    cmake --workflow --preset "$preset"
fi
build=build/$preset
# A test of a label that no preset chooses would never run, and the run would pass without it.
ctest --test-dir "$build" --show-only=json-v1 >"$build/tests.json"
/usr/bin/python3 machinery/lib/labels.py "$build/tests.json" . ||
    { echo "workflow: the $preset build's tests carry labels outside the known set" >&2; exit 1; }
/usr/bin/python3 machinery/lib/labels.py --presets . "$build" "$preset" ||
    { echo "workflow: the $preset test preset does not choose its labels' tests" >&2; exit 1; }
case $preset in
asan)
    for program in area-calculator/planimetro parity-checker/pari; do
        calls=$(nm --dynamic --undefined-only "$build/$program")
        for call in __asan_init __ubsan_handle_; do
            grep -q " $call" <<<"$calls" ||
                { echo "workflow: $build/$program has no $call: the tests ran without the sanitizers" >&2; exit 1; }
        done
    done ;;
memcheck)
    ctest --preset memcheck --show-only=json-v1 | /usr/bin/python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
without = [test["name"] for test in tests
           if not any(variable.startswith("EMULATOR=") and "valgrind" in variable
                      for p in test.get("properties", []) if p["name"] == "ENVIRONMENT" for variable in p["value"])]
if not tests or without:
    sys.exit("workflow: tests that run no program under valgrind: %s" % (without or "no test at all"))
' ;;
web)
    # The pages' own tests: the tables in Chromium, WebKit and Firefox, compared with the native
    # programs.
    ;;
*)
    echo "workflow: $preset is not a workflow this step checks" >&2
    exit 2 ;;
esac
