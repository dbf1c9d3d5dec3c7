# SPDX-License-Identifier: MIT
"""Tests are chosen by what they test, never by their names.

Usage: labels.py TESTS.json ROOT [COMMANDS…]
       labels.py --presets ROOT BUILD CONFIGURE
TESTS.json is what `ctest --show-only=json-v1` lists of a build: each of its tests must carry
a CTest label, and only labels of the known set below. ROOT is a source tree: no test preset of
its CMakePresets.json may choose tests by name, nor may a CI file under `.ci/`, or a file of
COMMANDS (the test commands that `debian/rules` runs, expanded), give ctest a name pattern.
With --presets, BUILD is a build of ROOT's configure preset CONFIGURE: each test preset of that
configure preset must choose exactly the tests of BUILD that carry its labels (below), as ctest
lists them. Prints what breaks a rule and exits 1, or prints nothing.
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

# Every label a test may carry, and what it stands for: a label outside the set is one that no
# preset or package build chooses, whose tests would silently never run.
KNOWN = {
    "dialogue": "the dialogue tables, against the programs of the build",
    "terminal": "the programs at a pseudo-terminal",
    "robustness": "any input, and the errors of writing",
    "package": "the Windows packages, installed and run",
    "web": "the web pages in a browser",
    "windows": "the Windows executables under Wine",
    "build": "how the programs are linked",
    "presets": "what the presets promise",
    "machinery": "the machinery's checks, by `ctest --preset machinery`",
}
# What each test preset chooses: the tests with one of these labels, or (None) every test but
# the machinery's, which only the machinery preset runs.
EVERY_BUT_MACHINERY = None
PRESET_LABELS = {
    "default": EVERY_BUT_MACHINERY,
    "debug": EVERY_BUT_MACHINERY,
    "asan": EVERY_BUT_MACHINERY,
    "clang": EVERY_BUT_MACHINERY,
    "coverage": EVERY_BUT_MACHINERY,
    "windows": EVERY_BUT_MACHINERY,
    "memcheck": {"dialogue"},
    "package": {"dialogue"},
    "package-checks": {"package"},
    "web": {"web"},
    "machinery": {"machinery"},
}

# ctest's options that choose tests by name, as one word or with their value joined by '='.
NAME_OPTIONS = re.compile(r"(^|\s)(-R|-E|--tests-regex|--exclude-regex|-I|--tests-information)(=|\s|$)")


def labels_of(test):
    return [label for prop in test.get("properties", []) if prop["name"] == "LABELS"
            for label in prop["value"]]


def unlabelled(tests):
    for test in tests:
        labels = labels_of(test)
        if not labels:
            yield f"{test['name']}: no label"
        for label in labels:
            if label not in KNOWN:
                yield f"{test['name']}: the label {label}, not one of the known ({', '.join(sorted(KNOWN))})"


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


def listed(directory, *options):
    out = subprocess.run(["ctest", "--show-only=json-v1", *options], cwd=directory, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["tests"]


def preset_choices(root, build, configure):
    """What each test preset of CONFIGURE chooses of BUILD, against what its labels say."""
    presets = json.loads((pathlib.Path(root) / "CMakePresets.json").read_text())
    tests = listed(build)
    with tempfile.TemporaryDirectory() as tree:
        # ROOT's presets, with BUILD where the configure preset puts its build.
        (pathlib.Path(tree) / "CMakePresets.json").write_text(json.dumps(presets))
        (pathlib.Path(tree) / "build").mkdir()
        (pathlib.Path(tree) / "build" / configure).symlink_to(pathlib.Path(build).resolve())
        for preset in presets.get("testPresets", []):
            name = preset["name"]
            if preset.get("hidden") or preset.get("configurePreset") != configure:
                continue
            if name not in PRESET_LABELS:
                yield f"test preset {name}: no labels are known for it"
                continue
            wanted = PRESET_LABELS[name]
            expected = {t["name"] for t in tests
                        if ("machinery" not in labels_of(t) if wanted is None
                            else set(labels_of(t)) & wanted)}
            chosen = {t["name"] for t in listed(tree, "--preset", name)}
            for test in sorted(chosen - expected):
                yield f"test preset {name}: chooses {test}, which is not its"
            for test in sorted(expected - chosen):
                yield f"test preset {name}: leaves out {test}"
            if not expected:
                yield f"test preset {name}: the build has none of its tests"


def report(found):
    for line in found:
        print(line)
    return 1 if found else 0


def main(tests_file, root, *commands):
    if tests_file == "--presets":
        return report(list(preset_choices(root, *commands)))
    root = pathlib.Path(root)
    tests = json.loads(pathlib.Path(tests_file).read_text())["tests"]
    found = list(unlabelled(tests))
    found += name_filters(json.loads((root / "CMakePresets.json").read_text()))
    found += name_patterns(sorted(p for p in (root / ".ci").rglob("*") if p.is_file()))
    found += name_patterns(pathlib.Path(c) for c in commands)
    if not tests:
        found.append("the build lists no test")
    return report(found)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
