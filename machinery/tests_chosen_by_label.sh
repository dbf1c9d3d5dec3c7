#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test of BUILD carries a known label, the presets, debian/rules and CI choose tests by label
# and never by name, and BUILD's test presets choose exactly their labels' tests; each rule still
# catches a fault planted in a copy.
# Usage: tests_chosen_by_label.sh BUILD
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
ctest --test-dir "$1" --show-only=json-v1 >"$SCRATCH/tests.json"
# rules TREE: TREE's debian/rules' test commands, in a native and a cross build.
rules() {
    make -s -f "$1/debian/rules" -n override_dh_auto_test DEB_BUILD_ARCH=amd64 DEB_HOST_ARCH=amd64 \
        DEB_HOST_GNU_TYPE=x86_64-linux-gnu >"$SCRATCH/native.txt"
    make -s -f "$1/debian/rules" -n override_dh_auto_test DEB_BUILD_ARCH=amd64 DEB_HOST_ARCH=arm64 \
        DEB_HOST_GNU_TYPE=aarch64-linux-gnu >"$SCRATCH/cross.txt"
    grep -qF -- "--label-regex '^dialogue$'" "$SCRATCH/cross.txt" ||
        { cat "$SCRATCH/cross.txt"; echo "the cross build runs no tests by their label" >&2; exit 1; }
}
rules .
/usr/bin/python3 machinery/lib/labels.py "$SCRATCH/tests.json" . "$SCRATCH/native.txt" "$SCRATCH/cross.txt" \
    >"$SCRATCH/found.txt" ||
    { cat "$SCRATCH/found.txt"; echo "tests chosen by name, or with no label" >&2; exit 1; }
/usr/bin/python3 machinery/lib/labels.py --presets . "$1" debug >"$SCRATCH/found.txt" ||
    { cat "$SCRATCH/found.txt"; echo "test presets that choose other tests than their labels'" >&2; exit 1; }
mkdir -p "$SCRATCH/tree/debian"
cp -r CMakePresets.json .ci "$SCRATCH/tree"
cp debian/rules "$SCRATCH/tree/debian"
planted() {
    local what=$1 expected=$2
    if /usr/bin/python3 machinery/lib/labels.py "${3:-$SCRATCH/tests.json}" "$SCRATCH/tree" "$SCRATCH/native.txt" \
        "$SCRATCH/cross.txt" >"$SCRATCH/planted.txt" ||
        ! grep -qF "$expected" "$SCRATCH/planted.txt"; then
        cat "$SCRATCH/planted.txt"
        echo "$what passed the check" >&2
        exit 1
    fi
}
/usr/bin/python3 -c '
import json, sys
tests = json.load(open(sys.argv[1]))
tests["tests"][0]["properties"] = [p for p in tests["tests"][0].get("properties", []) if p["name"] != "LABELS"]
json.dump(tests, open(sys.argv[2], "w"))' "$SCRATCH/tests.json" "$SCRATCH/unlabelled.json"
planted "a test with no label" ": no label" "$SCRATCH/unlabelled.json"
/usr/bin/python3 -c '
import json, sys
tests = json.load(open(sys.argv[1]))
for p in tests["tests"][0].setdefault("properties", []):
    if p["name"] == "LABELS":
        p["value"] = ["webpage"]
json.dump(tests, open(sys.argv[2], "w"))' "$SCRATCH/tests.json" "$SCRATCH/webpage.json"
planted "a test labelled webpage" ": the label webpage, not one of the known" "$SCRATCH/webpage.json"
/usr/bin/python3 -c '
import json, sys
presets = json.load(open(sys.argv[1]))
for preset in presets["testPresets"]:
    if preset.get("filter") == {"exclude": {"label": "^machinery$"}}:
        del preset["filter"]
json.dump(presets, open(sys.argv[1], "w"))' "$SCRATCH/tree/CMakePresets.json"
if /usr/bin/python3 machinery/lib/labels.py --presets "$SCRATCH/tree" "$1" debug >"$SCRATCH/planted.txt" ||
    ! grep -q "^test preset debug: chooses machinery\." "$SCRATCH/planted.txt"; then
    cat "$SCRATCH/planted.txt"
    echo "the debug preset running the machinery's checks passed the check" >&2
    exit 1
fi
cp CMakePresets.json "$SCRATCH/tree"
sed -i 's/"filter": {"include": {"label": "^dialogue\$"}}/"filter": {"include": {"name": "Dialogue"}}/' "$SCRATCH/tree/CMakePresets.json"
planted "a preset that chooses tests by name" "test preset dialogues: includes tests by name"
cp CMakePresets.json "$SCRATCH/tree"
sed -i "s/^test_flags = --label-regex '^dialogue\\\$\\\$'/test_flags = --label-regex '^dialogue\$\$' -R Dialogue/" \
    "$SCRATCH/tree/debian/rules"
rules "$SCRATCH/tree"
planted "debian/rules giving ctest a name pattern" "cross.txt:"
