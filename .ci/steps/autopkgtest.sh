#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package's tests pass on it, by the docs' line, in Debian 12 and 13, and each
# fails on a broken package (planimetro greets with a letter wrong, the menu entry starts a
# missing program). Needs root and the docs' installs (readme-installs).
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "autopkgtest: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
. tools/expect.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
line=$(tools/doc-blocks.sh get docs/debian.md autopkgtest)
echo "autopkgtest: $line"
# Mirrors now and then fail or stall: the statuses of a testbed failure (12, 16, 20) are tried
# again, so what is left is the tests' own verdict (4 where one failed). Ten minutes each, where
# autopkgtest's own limit for an install is 50.
limits=(--timeout-install=600 --timeout-test=600)
good_line=${line//sudo /}
good_line=${good_line/autopkgtest -U /autopkgtest ${limits[*]} -U }
[ "$good_line" != "${line//sudo /}" ] || { echo "autopkgtest: the docs' line is not 'autopkgtest -U …'" >&2; exit 1; }
.ci/lib/tries.sh --on 12,16,20 bash -c "$good_line" </dev/null >"$scratch/good.log" 2>&1 &
good=$!
# This mirror's Release files may be past their Valid-Until.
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
# debian/tests/control may declare no test missing here: each must pass on the package and fail
# on the broken one, and a test autopkgtest skipped or never ran does neither.
must_fail=(dialogues contents manual-pages menu-entries)
expect "the tests that debian/tests/control declares" "$(printf '%s\n' "${must_fail[@]}" | sort)" \
    "$(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' '\n' | tr -d ' ' | sort)"
for test in "${must_fail[@]}"; do
    grep -q "^$test  *PASS" "$scratch/good.log" || { echo "autopkgtest: the package did not pass $test" >&2; exit 1; }
    grep -q "^$test  *PASS" "$scratch/trixie.log" || { echo "autopkgtest: the package did not pass $test in Debian 13" >&2; exit 1; }
    grep -q "^$test  *FAIL" "$broken.log" || { echo "autopkgtest: the broken package did not fail $test" >&2; exit 1; }
done
