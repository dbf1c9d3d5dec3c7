#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The native and web builds read none of the Windows signing's CMake files, and a native build
# given a certificate stops, saying that only the packages' build signs.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# read_by BUILD: the project's CMake files that BUILD's configure read, as Ninja reruns it for.
read_by() { sed -n '/^build build.ninja: RERUN_CMAKE/,/^$/p' "$1/build.ninja" | tr ' ' '\n' | sed -n "s|^$PWD/||p"; }
for preset in default web package; do
    cmake --preset "$preset" -B "$SCRATCH/$preset" >"$SCRATCH/$preset.log" 2>&1 || { cat "$SCRATCH/$preset.log" >&2; exit 1; }
done
for preset in default web; do
    expect "the Windows files that the $preset build reads" "" "$(read_by "$SCRATCH/$preset" | grep '^windows/' || true)"
done
read_by "$SCRATCH/package" >"$SCRATCH/package.read"
expect_in "what the package build reads" windows/cmake/sign.cmake "$SCRATCH/package.read"
fails "a native build given a certificate" "$SCRATCH/signing.log" \
    cmake --preset default -B "$SCRATCH/signing" -DPLANIMETRO_PARI_SIGN_PKCS12=/dev/null
expect_in "a native build given a certificate says" \
    "PLANIMETRO_PARI_SIGN_PKCS12 signs the Windows packages: it needs PLANIMETRO_PARI_PACKAGE=ON" "$SCRATCH/signing.log"
