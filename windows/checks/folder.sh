#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package folder holds the three packages and nothing a user could take for a fourth.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
expect "what the package folder holds" "$(printf '%s\n' "$setup" "$msi" "$zip")" "$(find . -maxdepth 1 -type f \( -name '*.deb' -o \
    -name '*.zip' -o -name '*.exe' -o -name '*.msi' -o -name '*.json' \) ! -name compile_commands.json -printf '%f\n' | LC_ALL=C sort)"
