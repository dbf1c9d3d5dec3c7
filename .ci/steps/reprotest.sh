#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every package (Debian's for amd64, arm64 and armhf, Windows', the web pages' zip) is the same
# bytes when reprotest builds it again varying all it can; the first builds go to DIR for
# same-packages. First, reprotest must be seen to catch a time zone and a umask. Needs root.
# Usage: .ci/steps/reprotest.sh DIR
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "reprotest: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
mkdir -p "$1"
dir=$(realpath "$1")
id planimetro-builder >/dev/null 2>&1 || useradd --system --user-group --no-create-home planimetro-builder
mkdir -p "$dir/planimetro-pari" "$dir/build" "$dir/web"
git archive HEAD | tar -x -C "$dir/planimetro-pari"
vary=user_group.available+=planimetro-builder:planimetro-builder,domain_host.use_sudo=1
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)"
export DEB_BUILD_OPTIONS

# twice NAME BUILD ARTIFACTS [SOURCE]: reprotest's status on what BUILD makes in SOURCE (the
# export by default); the first build kept in DIR/NAME, the log in DIR/NAME.log.
twice() {
    # Debian 12's sudo takes `-h HOST` only for this machine's own name, and reprotest asks for
    # `-h localhost`: hence a UTS namespace named localhost.
    (cd "${4:-$dir/planimetro-pari}" && unshare --uts bash -c 'hostname localhost && exec "$@"' sh \
        reprotest --vary="$vary" --min-cpus="$(nproc)" --store-dir="$dir/$1" "$2" "$3") >"$dir/$1.log" 2>&1
}
again() {
    echo "reprotest: $1: $2"
    twice "$@" || { cat "$dir/$1.log"; echo "reprotest: $1 differs, or did not build" >&2; return 1; }
    grep -A20 '^Reproduction successful' "$dir/$1.log"
}
# catches NAME BUILD ARTIFACT: a build that only reprotest's variation NAME changes must differ
# (status 1; another status is a build that failed).
catches() {
    local status=0
    mkdir "$dir/fixture-$1"
    chmod 755 "$dir/fixture-$1"
    twice "caught-$1" "$2" "$3" "$dir/fixture-$1" || status=$?
    [ "$status" = 1 ] ||
        { cat "$dir/caught-$1.log"; echo "reprotest: a build that the $1 changes was not caught (status $status)" >&2; return 1; }
    echo "reprotest: the $1 varies: caught $3 changed by it"
    rm -rf "$dir/fixture-$1" "$dir/caught-$1" "$dir/caught-$1.log"
}
catches timezone "python3 -c 'import time, zipfile
with zipfile.ZipFile(\"dated.zip\", \"w\") as z:
    z.writestr(zipfile.ZipInfo(\"a.txt\", time.localtime(1700000000)[:6]), \"a\")'" dated.zip
catches umask 'touch made && stat -c %a made >mode' mode
# The buildinfo and changes files record the build's environment; left there, they stand in the
# way of the other build's, which another user writes beside them.
for arch in amd64 arm64 armhf; do
    profile=
    [ "$arch" = amd64 ] || profile=-Pcross
    again "debian-$arch" "dpkg-buildpackage -a $arch $profile -us -uc -b && rm -f ../*.buildinfo ../*.changes" '../*.deb'
    cp "$dir/debian-$arch"/control/*.deb "$dir"
done
again windows 'cmake --preset package -B build/rt -DBUILD_TESTING=OFF >/dev/null && cmake --build build/rt >/dev/null &&
    cd build/rt && cpack --config mingw/CPackConfig.cmake >/dev/null' 'build/rt/planimetro-pari-*-win64*'
cp "$dir"/windows/control/source-root/build/rt/planimetro-pari-*-win64* "$dir/build"
again web 'cmake --preset web -B build/rt -DBUILD_TESTING=OFF >/dev/null && cmake --build build/rt >/dev/null' \
    'build/rt/planimetro-pari-*-web.zip'
cp "$dir"/web/control/source-root/build/rt/planimetro-pari-*-web.zip "$dir/web"
echo "reprotest: made $(cd "$dir" && echo *.deb build/* web/*.zip)"
