#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package's tests pass on it, by the docs' line, and each fails on a broken one.
# The package is the one in the folder above the clone, with its source package; the broken one
# is made from it: its planimetro greets with one letter wrong and its menu entry starts a
# program that is not there, which every test must fail: the dialogue tables, the transcript,
# the manual pages' example and the menu entries. The package passes them in a testbed of
# Debian 13 too, made here as the docs make Debian 12's. All run side by side. Needs root
# (the docs' installs done: readme-installs).
# Usage: .ci/steps/autopkgtest.sh
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "autopkgtest: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
. tools/expect.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
line=$(tools/doc-blocks.sh get docs/debian.md autopkgtest)
echo "autopkgtest: $line"
# The testbed downloads its packages from Debian's mirrors, which now and then fail or stall:
# where it fails (12, 16, 20), a run is tried again (.ci/lib/tries.sh). Each install or test has 10
# minutes (autopkgtest's own limit for an install is 50). autopkgtest's status, then, is what the
# packages' tests did: 4 where one failed.
limits=(--timeout-install=600 --timeout-test=600)
good_line=${line//sudo /}
good_line=${good_line/autopkgtest -U /autopkgtest ${limits[*]} -U }
[ "$good_line" != "${line//sudo /}" ] || { echo "autopkgtest: the docs' line is not 'autopkgtest -U …'" >&2; exit 1; }
.ci/lib/tries.sh --on 12,16,20 bash -c "$good_line" </dev/null >"$scratch/good.log" 2>&1 &
good=$!
# Debian 13's testbed, as the docs' line makes Debian 12's; this mirror's Release files may be
# past their Valid-Until.
trixie_line=${good_line/--release bookworm --tarball \/var\/tmp\/bookworm.tar/--release trixie --tarball $scratch/trixie.tar}
[ "$trixie_line" != "$good_line" ] ||
    { echo "autopkgtest: the docs' line takes no --release bookworm --tarball /var/tmp/bookworm.tar" >&2; exit 1; }
bash -c '.ci/lib/tries.sh mmdebstrap --variant=apt --format=tar --quiet --aptopt="Acquire::Check-Valid-Until \"false\"" \
    trixie "$1" "$(.ci/lib/debian-mirror.sh)" && .ci/lib/tries.sh --on 12,16,20 bash -c "$2"' sh "$scratch/trixie.tar" "$trixie_line" \
    </dev/null >"$scratch/trixie.log" 2>&1 &
trixie=$!

broken=$scratch/broken
mkdir "$broken"
dpkg-deb -R ../planimetro-pari_*_"$(dpkg --print-architecture)".deb "$broken/package"
sed -i 's/Benvenuto/Benvenuta/' "$broken/package/usr/bin/planimetro"
sed -i 's/^Exec=planimetro$/Exec=planimetr/' "$broken/package/usr/share/applications/planimetro.desktop"
(cd "$broken/package" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --build --root-owner-group "$broken/package" "$broken/planimetro-pari.deb" >/dev/null
status=0
.ci/lib/tries.sh --on 12,16,20 autopkgtest "${limits[@]}" -U "$broken/planimetro-pari.deb" ../planimetro-pari_*.dsc \
    -- unshare --release bookworm --tarball /var/tmp/bookworm.tar </dev/null >"$broken.log" 2>&1 || status=$?

wait "$good" || { cat "$scratch/good.log"; echo "autopkgtest: the package fails its tests" >&2; exit 1; }
cat "$scratch/good.log"
wait "$trixie" || { cat "$scratch/trixie.log"; echo "autopkgtest: the package fails its tests in Debian 13" >&2; exit 1; }
echo "autopkgtest: in Debian 13"
cat "$scratch/trixie.log"
echo "autopkgtest: the broken package"
cat "$broken.log"
expect "autopkgtest's status on the broken package" 4 "$status"
# Each test that the broken package must fail, named here; debian/tests/control declares no
# other, so a test added there must be added here, with a fault it catches. Each passed on the
# package and fails on the broken one; a test autopkgtest skipped or never ran is neither.
must_fail=(dialogues contents manual-pages menu-entries)
expect "the tests that debian/tests/control declares" "$(printf '%s\n' "${must_fail[@]}" | sort)" \
    "$(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' '\n' | tr -d ' ' | sort)"
for test in "${must_fail[@]}"; do
    grep -q "^$test  *PASS" "$scratch/good.log" || { echo "autopkgtest: the package did not pass $test" >&2; exit 1; }
    grep -q "^$test  *PASS" "$scratch/trixie.log" || { echo "autopkgtest: the package did not pass $test in Debian 13" >&2; exit 1; }
    grep -q "^$test  *FAIL" "$broken.log" || { echo "autopkgtest: the broken package did not fail $test" >&2; exit 1; }
done
