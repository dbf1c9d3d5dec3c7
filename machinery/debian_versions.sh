#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Versions that Debian revises build: a Debian revision, a binNMU (as `dch --bin-nmu` writes
# it) and an epoch, each by dpkg-buildpackage into a package of that version whose manual pages
# name the upstream one; a newest entry of another upstream version still stops the build.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
upstream=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
trailer=' -- The planimetro-pari developers <developers@planimetro-pari.example.org>  Thu, 24 Dec 2026 00:00:00 +0000'
# build NAME VERSION HEADING_TAIL: dpkg-buildpackage -b, without the tests, of this commit with
# a newest changelog entry for VERSION; its output in SCRATCH/NAME.log.
build() {
    local source=$SCRATCH/$1/planimetro-pari
    mkdir -p "$source"
    git archive HEAD | tar -x -C "$source"
    { printf 'planimetro-pari (%s) unstable; %s\n\n  * A rebuild.\n\n%s\n\n' "$2" "$3" "$trailer"; cat debian/changelog; } \
        >"$source/debian/changelog"
    (cd "$source" && DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL}" dpkg-buildpackage -us -uc -b) \
        >"$SCRATCH/$1.log" 2>&1
}
while read -r name version file tail; do
    build "$name" "$version" "$tail" || { tail -n 40 "$SCRATCH/$name.log"; echo "the build of $version failed" >&2; exit 1; }
    deb=$SCRATCH/$name/planimetro-pari_${file}_$arch.deb
    expect "the version of $(basename "$deb")" "$version" "$(dpkg-deb --field "$deb" Version)"
    dpkg-deb -x "$deb" "$SCRATCH/$name/unpacked"
    expect_in "pari(1) of $version" "\"planimetro-pari $upstream\"" <(zcat "$SCRATCH/$name/unpacked/usr/share/man/man1/pari.1.gz")
    rm -rf "${SCRATCH:?}/$name"
done <<END
revision $upstream-1 $upstream-1 urgency=medium
binnmu $upstream+b1 $upstream+b1 urgency=medium, binary-only=yes
epoch 1:$upstream $upstream urgency=medium
END
fails "the build of 1:9.8.7-1" "$SCRATCH/other.out" build other 1:9.8.7-1 urgency=medium
expect_in "the build of 1:9.8.7-1" "the newest entry is for version 1:9.8.7-1, the project is $upstream" "$SCRATCH/other.log"
