#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI=true, another generator, another folder: the user's choices hold over the preset's, and a
# plain install puts the programs, their manual pages and menu entries, which hold the tables.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
build=$SCRATCH/build
CI=true cmake --preset default -G "Unix Makefiles" -B "$build" >/dev/null
expect "warnings as errors under CI=true" OFF "$(cache_entry "$build" PLANIMETRO_PARI_WARNINGS_AS_ERRORS)"
expect "generator" "Unix Makefiles" "$(cache_entry "$build" CMAKE_GENERATOR)"
cmake --build "$build" >/dev/null
cmake --install "$build" --prefix "$SCRATCH/installed" >/dev/null
tables "the installed programs" "$SCRATCH/installed/bin/planimetro" "$SCRATCH/installed/bin/pari"
expect "install prefix without --prefix" /usr/local "$(cache_entry "$build" CMAKE_INSTALL_PREFIX)"
# The copyright, changelog, compressed pages and lintian's files are the Debian package's, added
# by debhelper, not the install's.
expect "what a plain install puts" "$(printf '%s\n' bin/pari bin/planimetro share/applications/pari.desktop \
    share/applications/planimetro.desktop share/icons/hicolor/scalable/apps/pari.svg \
    share/icons/hicolor/scalable/apps/planimetro.svg share/man/it/man1/pari.1 share/man/it/man1/planimetro.1 \
    share/man/man1/pari.1 share/man/man1/planimetro.1)" \
    "$(cd "$SCRATCH/installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
