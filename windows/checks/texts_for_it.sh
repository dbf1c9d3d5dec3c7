#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# LEGGIMI.txt and the docs' Windows page give IT the same commands, and the same statuses with
# the same meaning, as windows/commands.txt, where both are written once.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
commands=$source/windows/commands.txt
# source_statuses LANGUAGE: "CODE TEXT" a line, a status's lines joined.
source_statuses() {
    sed -n "s/^status\.\([0-9]*\)\.$1=/\1 /p" "$commands" |
        awk 'NR == 1 || $1 != code { if (line != "") print line; code = $1; line = $0; next } { $1 = ""; line = line $0 } END { print line }'
}
leggimi=$(unzip -p "$zip" "$folder/LEGGIMI.txt" | tr -d '\r')
doc() { "$source/tools/doc-blocks.sh" get docs/windows.md "$1"; }

expect "the commands that LEGGIMI.txt gives" \
    "$(sed -n 's/^command\.[a-z_]*=//p' "$commands" | sed "s/VERSION/$version/g" | LC_ALL=C sort)" \
    "$(sed -n 's/^    \(msiexec .*\|.*-setup\.exe .*\|.*disinstalla\.exe.*\)$/\1/p' <<<"$leggimi" | LC_ALL=C sort)"
expect "the commands that the docs give" \
    "$(sed -n 's/^command\.[a-z_]*=//p' "$commands" | LC_ALL=C sort)" \
    "$({ doc installer-silent; doc installer-remove; doc msi-install; doc msi-remove; } | LC_ALL=C sort)"

# LEGGIMI lists a code and its text, continued on lines indented under it; the docs write
# "# CODE  TEXT".
expect "the statuses that LEGGIMI.txt gives" "$(source_statuses it)" \
    "$(awk '/^    [0-9]+ +[^ ]/ { if (line != "") print line; $1 = $1; line = $0; next }
        line != "" && /^          [^ ]/ { $1 = $1; line = line " " $0; next }
        line != "" { print line; line = "" } END { if (line != "") print line }' <<<"$leggimi")"
expect "the statuses that the docs give" "$(source_statuses en)" \
    "$(doc statuses | sed 's/^# \([0-9]*\) */\1 /')"
