# SPDX-License-Identifier: MIT
"""Tests are chosen by what they test, never by their names.

Usage: labels.py TESTS.json ROOT [COMMANDS…]
TESTS.json is what `ctest --show-only=json-v1` lists of a build: each of its tests must carry
a CTest label. ROOT is a source tree: no test preset of its CMakePresets.json may choose tests
by name, nor may a CI file under `.ci/`, or a file of COMMANDS (the test commands that
`debian/rules` runs, expanded), give ctest a name pattern. Prints what breaks the rule and
exits 1, or prints nothing.
"""
import json
import pathlib
import re
import sys

# ctest's options that choose tests by name, as one word or with their value joined by '='.
NAME_OPTIONS = re.compile(r"(^|\s)(-R|-E|--tests-regex|--exclude-regex|-I|--tests-information)(=|\s|$)")


def unlabelled(tests):
    for test in tests:
        labels = [label for prop in test.get("properties", []) if prop["name"] == "LABELS"
                  for label in prop["value"]]
        if not labels:
            yield f"{test['name']}: no label"


def name_filters(presets):
    for preset in presets.get("testPresets", []):
        for part, rule in preset.get("filter", {}).items():
            if part in ("include", "exclude") and "name" in rule:
                yield f"test preset {preset['name']}: {part}s tests by name ({rule['name']})"


def name_patterns(files):
    for path in files:
        # A command continued on the next line is one command.
        text = path.read_text(errors="replace").replace("\\\n", " ")
        for number, line in enumerate(text.splitlines(), 1):
            if "ctest" in line and NAME_OPTIONS.search(line):
                yield f"{path.name}:{number}: a name pattern for ctest: {line.strip()}"


def main(tests_file, root, *commands):
    root = pathlib.Path(root)
    tests = json.loads(pathlib.Path(tests_file).read_text())["tests"]
    found = list(unlabelled(tests))
    found += name_filters(json.loads((root / "CMakePresets.json").read_text()))
    found += name_patterns(sorted(p for p in (root / ".ci").rglob("*") if p.is_file()))
    found += name_patterns(pathlib.Path(c) for c in commands)
    if not tests:
        found.append("the build lists no test")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
