#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI's same-packages step passes where both builders' packages are the same bytes, and fails where
# one differs or is missing from either builder, on small stand-ins.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# Debian's packages carry Debian's version without its epoch, the others the upstream one.
version=$(dpkg-parsechangelog -S Version)
version=${version#*:}
upstream=${version%-*}
builders() {
    rm -rf "$SCRATCH/first" "$SCRATCH/second"
    mkdir -p "$SCRATCH/first" "$SCRATCH/second/build" "$SCRATCH/second/web"
    local name
    for name in "planimetro-pari-$upstream-web.zip:web" "planimetro-pari-$upstream-win64-setup.exe:build" \
        "planimetro-pari-$upstream-win64.msi:build" "planimetro-pari-$upstream-win64.zip:build" \
        planimetro-pari{,-dbgsym}_"${version}"_{amd64,arm64,armhf}.deb:.; do
        echo "${name%:*}" >"$SCRATCH/first/${name%:*}"
        cp "$SCRATCH/first/${name%:*}" "$SCRATCH/second/${name#*:}/"
    done
}
builders
.ci/steps/same-packages.sh "$SCRATCH/first" "$SCRATCH/second" >"$SCRATCH/same.log" 2>&1 ||
    { cat "$SCRATCH/same.log"; echo "same-packages failed on the same packages" >&2; exit 1; }
for planted in "another:planimetro-pari_${version}_armhf.deb" "another:web/planimetro-pari-$upstream-web.zip" \
    "missing:build/planimetro-pari-$upstream-win64.msi" "only-first:planimetro-pari-$upstream-win64.zip"; do
    builders
    case ${planted%%:*} in
        another) echo changed >>"$SCRATCH/second/${planted#*:}" ;;
        missing) rm "$SCRATCH/second/${planted#*:}" ;;
        only-first) rm "$SCRATCH/second/build/${planted#*:}" "$SCRATCH/first/${planted#*:}" ;;
    esac
    if .ci/steps/same-packages.sh "$SCRATCH/first" "$SCRATCH/second" >"$SCRATCH/same.log" 2>&1; then
        cat "$SCRATCH/same.log"
        echo "same-packages passed with ${planted%%:*} ${planted#*:}" >&2
        exit 1
    fi
done
