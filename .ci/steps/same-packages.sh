#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builders of one commit make the same bytes: every Debian and Windows package, and the web
# pages' zip. FIRST holds the fresh Debian's and the Raspberry Pi's, SECOND reprotest's first builds.
# Usage: .ci/steps/same-packages.sh FIRST SECOND
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
. tools/expect.sh
first=$1 second=$2
compared=()
for made in "$first"/*.{deb,zip,exe,msi}; do
    name=${made##*/}
    case $name in
        *.deb) other=$second/$name ;;
        *-web.zip) other=$second/web/$name ;;
        *) other=$second/build/$name ;;
    esac
    cmp "$made" "$other" || { echo "same-packages: reprotest's builder made another $name" >&2; exit 1; }
    compared+=("$name")
done
# Debian's packages carry Debian's version without its epoch, the others the upstream one.
version=$(dpkg-parsechangelog -S Version)
version=${version#*:}
upstream=${version%-*}
expect "packages compared" "planimetro-pari-$upstream-web.zip planimetro-pari-$upstream-win64-setup.exe planimetro-pari-$upstream-win64.msi \
planimetro-pari-$upstream-win64.zip planimetro-pari-dbgsym_${version}_amd64.deb planimetro-pari-dbgsym_${version}_arm64.deb \
planimetro-pari-dbgsym_${version}_armhf.deb planimetro-pari_${version}_amd64.deb planimetro-pari_${version}_arm64.deb \
planimetro-pari_${version}_armhf.deb" "$(printf '%s\n' "${compared[@]}" | LC_ALL=C sort | xargs)"
echo "same-packages: ${#compared[@]} packages, the same bytes"
