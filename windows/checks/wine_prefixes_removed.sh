#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Once every check that runs Wine has ended, no check that passed has left a Wine prefix in
# package-checks: what is left is a failed check's, kept for a look, or one whose check was
# cut short (the outcome beside its folder still running), and the template, which
# wine_template_unchanged removes. A prefix with no outcome beside its folder was left by no
# check that says it failed. Nor is a prefix's folder for its server's socket left under /tmp
# (copy_prefix) once the prefix is gone. First, that a socket's folder left behind is seen: a
# prefix copied here, and then removed without its folder, as a check that forgot it would.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# left_behind: what checks that passed left, one a line.
left_behind() {
    local prefix sockets named
    for prefix in "$PWD"/package-checks/*/wine*; do
        if [ ! -d "$prefix" ] || [ "$prefix" = "$template" ]; then continue; fi
        case $(cat "${prefix%/*}.outcome" 2>/dev/null) in
            failed | running) ;;
            *) echo "$prefix" ;;
        esac
    done
    # The folders that the prefixes still here name, one a line (each file holds one name, no end).
    named=$(for file in "$PWD"/package-checks/*/wine*/wineserver; do [ ! -f "$file" ] || { cat "$file"; echo; }; done)
    while read -r sockets; do
        if [ -e "${TMPDIR:-/tmp}/$sockets" ] && ! grep -qx "$sockets" <<<"$named"; then
            echo "${TMPDIR:-/tmp}/$sockets"
        fi
    done < <(cat "$PWD/package-checks/sockets" 2>/dev/null || true)
}
mkdir -p "$scratch/prefix"
echo registry >"$scratch/prefix/userdef.reg"
copy_prefix "$scratch/prefix" "$PWD/$scratch/wine"
forgotten=${TMPDIR:-/tmp}/$(cat "$scratch/wine/wineserver")
rm -rf "$scratch/wine"
found=$(left_behind)
rm -rf "$forgotten"
grep -qxF "$forgotten" <<<"$found" ||
    { echo "the socket's folder $forgotten of a prefix removed without it was not seen; seen: $found" >&2; exit 1; }
left=$(left_behind)
[ -z "$left" ] || { printf 'left by a check that passed: %s\n' "$left" >&2; exit 1; }
