#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian/apt-repository's one suite is the Debian that built the packages (by their .buildinfo),
# packages of two Debians or of an unknown one are refused, the indices sit at their hashes, a
# second run replaces its folder, an epoch is found and a wrong command line gets the usage
# before any gpg. Small packages of its own stand in for the built ones.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# tree CASE [VERSION]: a source tree's debian/ in $SCRATCH/CASE/src, its changelog at VERSION.
tree() {
    mkdir -p "$SCRATCH/$1/src"
    git ls-files -z debian | xargs -0 cp --parents -t "$SCRATCH/$1/src"
    if [ -n "${2:-}" ]; then
        { printf 'planimetro-pari (%s) unstable; urgency=medium\n\n  * A release.\n\n' "$2"
            printf ' -- The planimetro-pari developers <developers@planimetro-pari.example.org>  %s\n\n' \
                'Wed, 23 Dec 2026 00:00:00 +0000'
            cat debian/changelog; } >"$SCRATCH/$1/changelog"
        mv "$SCRATCH/$1/changelog" "$SCRATCH/$1/src/debian/changelog"
    fi
}
# built CASE ARCH BASE_FILES: ARCH's package beside CASE's tree, built where base-files was at
# BASE_FILES (none: no .buildinfo).
built() {
    local version file stage=$SCRATCH/$1/stage-$2
    version=$(cd "$SCRATCH/$1/src" && dpkg-parsechangelog -S Version)
    file=$SCRATCH/$1/planimetro-pari_${version#*:}_$2
    mkdir -p "$stage/DEBIAN"
    printf 'Package: planimetro-pari\nVersion: %s\nArchitecture: %s\nSection: math\nPriority: optional\nMaintainer: %s\nDescription: %s\n' \
        "$version" "$2" "The planimetro-pari developers <developers@planimetro-pari.example.org>" "a check's package" \
        >"$stage/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$stage" "$file.deb" >/dev/null
    [ "$3" = none ] ||
        printf 'Format: 1.0\nSource: planimetro-pari\nArchitecture: %s\nVersion: %s\nBuild-Origin: Debian\nInstalled-Build-Depends:\n autoconf (= 2.71-3),\n base-files (= %s),\n bash (= 5.2.15-2+b7)\n' \
            "$2" "$version" "$3" >"$file.buildinfo"
}
# The folder the script makes of this tree's own version, as its packages' names carry it.
current=$(dpkg-parsechangelog -S Version)
current=${current#*:}
# made CASE ARGUMENT…: CASE's debian/apt-repository, its output in $SCRATCH/CASE.log; its status.
made() {
    local case=$1 status=0
    shift
    (cd "$SCRATCH/$case/src" && SOURCE_DATE_EPOCH=1766361600 debian/apt-repository "$@") >"$SCRATCH/$case.log" 2>&1 ||
        status=$?
    return "$status"
}
# by_hash DISTS: fails unless each index that DISTS/Release lists is at its hash, by each hash.
by_hash() {
    local field hash path sum
    while read -r field hash path; do
        case "$field" in MD5Sum) sum=md5sum ;; SHA1) sum=sha1sum ;; SHA256) sum=sha256sum ;; SHA512) sum=sha512sum ;; esac
        [ -e "$1/${path%/*}/by-hash/$field/$hash" ] || { echo "no by-hash/$field for $path in $1" >&2; return 1; }
        expect "$path by $field in $1" "$hash" "$($sum <"$1/${path%/*}/by-hash/$field/$hash" | cut -d' ' -f1)"
    done < <(awk '/^[A-Za-z0-9]+:/ { field = substr($1, 1, length($1) - 1); next }
        /^ / && field ~ /^(MD5Sum|SHA1|SHA256)$/ { print field, $1, $3 }' "$1/Release")
    grep -q '^SHA256:' "$1/Release" || { echo "$1/Release has no SHA256" >&2; return 1; }
}

while read -r case base_files suite; do
    tree "$case"
    for arch in amd64 arm64 armhf; do built "$case" "$arch" "$base_files"; done
    made "$case" || { cat "$SCRATCH/$case.log"; echo "the repository of $case's builds failed" >&2; exit 1; }
    dists=$SCRATCH/$case/planimetro-pari-$current-apt/dists
    expect "the suites of $case's builds" "$suite" "$(ls "$dists")"
    for field in "Codename: $suite" "Suite: $suite" "Acquire-By-Hash: yes"; do
        expect_in "the Release of $case's builds" "$field" "$dists/$suite/Release"
    done
    by_hash "$dists/$suite"
    for arch in amd64 arm64 armhf; do
        expect_in "the $arch index of $case's builds" "Version: 1.0.0" "$dists/$suite/main/binary-$arch/Packages"
    done
done <<'END'
bookworm 12.4+deb12u11 bookworm
trixie 13.8 trixie
END

touch "$SCRATCH/bookworm/planimetro-pari-$current-apt/left-over"
made bookworm || { cat "$SCRATCH/bookworm.log"; echo "a second run for one version failed" >&2; exit 1; }
[ ! -e "$SCRATCH/bookworm/planimetro-pari-$current-apt/left-over" ] || { echo "a second run left the first one's folder" >&2; exit 1; }

while read -r case amd64 armhf reason; do
    tree "$case"
    built "$case" amd64 "$amd64"
    built "$case" armhf "$armhf"
    fails "the repository of $case" "$SCRATCH/$case.fails" made "$case"
    expect_in "the repository of $case" "$reason" "$SCRATCH/$case.log"
    [ ! -e "$SCRATCH/$case/planimetro-pari-$current-apt" ] || { echo "the repository of $case was made" >&2; exit 1; }
done <<'END'
two-debians 12.4+deb12u11 13.8 was built on
no-buildinfo 12.4+deb12u11 none which says which Debian built
unknown-debian 12.4+deb12u11 9.13 names no Debian release that this script knows
END

# Debian's file names leave the epoch out.
tree epoch 1:1.0.1
for arch in amd64 armhf; do built epoch "$arch" 12.4+deb12u11; done
made epoch || { cat "$SCRATCH/epoch.log"; echo "the repository of a version with an epoch failed" >&2; exit 1; }
expect_in "the index of a version with an epoch" "Version: 1:1.0.1" \
    "$SCRATCH/epoch/planimetro-pari-1.0.1-apt/dists/bookworm/main/binary-amd64/Packages"

tree usage
built usage amd64 12.4+deb12u11
mkdir -p "$SCRATCH/bin"
printf '#!/bin/sh\ntouch "%s/gpg-ran"\nexec /usr/bin/gpg "$@"\n' "$SCRATCH" >"$SCRATCH/bin/gpg"
chmod +x "$SCRATCH/bin/gpg"
echo secret >"$SCRATCH/usage/passphrase"
while IFS= read -r arguments; do
    eval "set -- $arguments"
    expect "the status of debian/apt-repository $arguments" 2 "$(PATH=$SCRATCH/bin:$PATH made usage "$@" || echo $?)"
    expect "the last line of debian/apt-repository $arguments" \
        "usage: debian/apt-repository [--key KEY --passphrase-file PASSPHRASE]" "$(tail -n 1 "$SCRATCH/usage.log")"
    [ ! -e "$SCRATCH/gpg-ran" ] || { echo "debian/apt-repository $arguments ran gpg" >&2; exit 1; }
done <<'END'
--key
--key ../passphrase
--passphrase-file ../passphrase
--key ../passphrase --passphrase-file
--key ../no-such-key --passphrase-file ../passphrase
--sign
END
