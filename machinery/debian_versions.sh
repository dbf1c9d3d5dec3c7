#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every kind of version Debian and its derivatives write (revisions, NMU, stable update, backport,
# Raspberry Pi OS's and Ubuntu's rebuilds, epoch) builds whole from this commit's upstream tarball,
# its manual pages naming the upstream version; a binNMU builds its binary package only, and a
# newest entry of another upstream version stops the build, naming both.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
upstream=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
trailer=' -- The planimetro-pari developers <developers@planimetro-pari.example.org>  Thu, 24 Dec 2026 00:00:00 +0000'
orig=$SCRATCH/planimetro-pari_$upstream.orig.tar.gz
git archive --prefix="planimetro-pari-$upstream/" HEAD ':!debian' | gzip -n >"$orig"
# build NAME VERSION WHAT HEADING_TAIL: dpkg-buildpackage of WHAT (whole, or binary) without the
# tests, with a newest changelog entry for VERSION and the upstream tarball named after it; its
# output in SCRATCH/NAME.log.
build() {
    local source=$SCRATCH/$1/planimetro-pari
    local named=${2#*:}
    mkdir -p "$source"
    ln "$orig" "$SCRATCH/$1/planimetro-pari_${named%-*}.orig.tar.gz"
    git archive HEAD | tar -x -C "$source"
    # What other builds and checks leave in a clone is no part of the source.
    mkdir -p "$source/build/default" "$source/web/tests/__pycache__"
    echo left >"$source/build/default/left-over"
    printf '\0' >"$source/web/tests/__pycache__/checks.cpython-311.pyc"
    { printf 'planimetro-pari (%s) unstable; %s\n\n  * A rebuild.\n\n%s\n\n' "$2" "$4" "$trailer"; cat debian/changelog; } \
        >"$source/debian/changelog"
    (cd "$source" && DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL}" "${cached[@]}" \
        dpkg-buildpackage -us -uc --build="$3") >"$SCRATCH/$1.log" 2>&1
}
# The builds compile the same sources with the same flags (Debian's map the build path away):
# ccache, where it is installed, compiles them once.
cached=(env)
if command -v ccache >/dev/null; then
    cached=(env CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="$SCRATCH/ccache" CCACHE_BASEDIR="$SCRATCH")
fi
while read -r name version what tail; do
    build "$name" "$version" "$what" "$tail" || { tail -n 40 "$SCRATCH/$name.log"; echo "the build of $version failed" >&2; exit 1; }
    file=${version#*:}
    dsc=$SCRATCH/$name/planimetro-pari_$file.dsc
    if [ "$what" = full ]; then
        expect "the version of $(basename "$dsc")" "$version" "$(sed -n 's/^Version: //p' "$dsc")"
        expect "the format of $(basename "$dsc")" "3.0 (quilt)" "$(sed -n 's/^Format: //p' "$dsc")"
        expect_in "the files of $(basename "$dsc")" " planimetro-pari_$upstream.orig.tar.gz" "$dsc"
        (cd "$SCRATCH/$name" && dpkg-source -x "$dsc" unpacked-source) >"$SCRATCH/$name.x.log" 2>&1 ||
            { cat "$SCRATCH/$name.x.log"; echo "dpkg-source -x $(basename "$dsc") failed" >&2; exit 1; }
        expect "the version unpacked from $(basename "$dsc")" "$version" \
            "$(cd "$SCRATCH/$name/unpacked-source" && dpkg-parsechangelog -S Version)"
    fi
    deb=$SCRATCH/$name/planimetro-pari_${file}_$arch.deb
    expect "the version of $(basename "$deb")" "$version" "$(dpkg-deb --field "$deb" Version)"
    dpkg-deb -x "$deb" "$SCRATCH/$name/unpacked"
    expect_in "pari(1) of $version" "\"planimetro-pari $upstream\"" <(zcat "$SCRATCH/$name/unpacked/usr/share/man/man1/pari.1.gz")
    rm -rf "${SCRATCH:?}/$name"
done <<END
revision $upstream-1 full urgency=medium
next_revision $upstream-2 full urgency=medium
binnmu $upstream-1+b1 binary urgency=medium, binary-only=yes
nmu $upstream-1+nmu1 full urgency=medium
stable $upstream-1+deb13u1 full urgency=medium
backport $upstream-1~bpo12+1 full urgency=medium
raspberry_pi_os $upstream-1+rpi1 full urgency=medium
ubuntu $upstream-1ubuntu1 full urgency=medium
epoch 1:$upstream-1 full urgency=medium
END
fails "the build of 1:9.8.7-1" "$SCRATCH/other.out" build other 1:9.8.7-1 full urgency=medium
expect_in "the build of 1:9.8.7-1" \
    "the newest entry is for version 1:9.8.7-1 (upstream 9.8.7), the project is $upstream" "$SCRATCH/other.log"
