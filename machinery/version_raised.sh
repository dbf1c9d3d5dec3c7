#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One version: raised alone in CMakeLists.txt it stops the configure; with its changelog entry,
# the release's two edits, every package and manual page has it.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
raised=$SCRATCH/planimetro-pari
upstream=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
mkdir "$raised"
git archive HEAD | tar -x -C "$raised"
sed -i 's/^    VERSION [0-9.]*$/    VERSION 9.8.7/' "$raised/CMakeLists.txt"
fails "configure with the version raised alone" "$SCRATCH/alone.log" cmake -S "$raised" -B "$raised/build/alone"
expect_in "configure with the version raised alone" "the newest entry is for version $(dpkg-parsechangelog -S Version) (upstream $upstream), \
the project is 9.8.7: add an entry for 9.8.7-1 at the top" "$SCRATCH/alone.log"
{
    printf 'planimetro-pari (9.8.7-1) unstable; urgency=medium\n\n  * A release.\n\n'
    printf ' -- The planimetro-pari developers <developers@planimetro-pari.example.org>  Thu, 24 Dec 2026 00:00:00 +0000\n\n'
    cat debian/changelog
} >"$raised/debian/changelog"
# The packages are made, not tested again: their tests are the package workflow's, which CI runs.
(cd "$raised" && cmake --preset package -DBUILD_TESTING=OFF && cmake --build --preset package &&
    cpack --preset package-zip && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b) \
    >"$SCRATCH/package.log" 2>&1 || { cat "$SCRATCH/package.log"; exit 1; }
expect "the packages of the raised version" "planimetro-pari-9.8.7-win64-setup.exe planimetro-pari-9.8.7-win64.msi \
planimetro-pari-9.8.7-win64.zip planimetro-pari_9.8.7-1_$(dpkg --print-architecture).deb" \
    "$(cd "$raised/build/package" && echo *.exe *.msi *.zip) $(cd "$SCRATCH" && echo planimetro-pari_*.deb)"
dpkg-deb -x "$SCRATCH"/planimetro-pari_9.8.7-1_*.deb "$SCRATCH/unpacked"
for page in "$SCRATCH"/unpacked/usr/share/man/man1/*.1.gz "$SCRATCH"/unpacked/usr/share/man/it/man1/*.1.gz; do
    expect_in "${page#"$SCRATCH/unpacked"}" '2026-12-24 "planimetro-pari 9.8.7"' <(zcat "$page")
done
