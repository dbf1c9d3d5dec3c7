#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer run silently, by the docs' switch, in the prefix the installer_* checks look at.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
[ -n "$silent" ] || { echo "the docs give no switch for a silent install" >&2; exit 1; }
expect "the switch for a silent install that LEGGIMI.txt gives" "$silent" \
    "$(unzip -p "$zip" "$folder/LEGGIMI.txt" | tr -d '\r' | sed -n "s/^    $setup \(\/[^ ]*\)\$/\1/p")"
install_fresh
[ -e "$(unix_installed)/pari.exe" ] || { echo "the installer $silent installed no $(unix_installed)/pari.exe" >&2; exit 1; }
