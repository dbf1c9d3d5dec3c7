#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Once every check that runs Wine has ended, no check that passed has left a Wine prefix in
# package-checks: what is left is a failed check's, kept for a look, or one whose check was
# cut short (the outcome beside its folder still running), and the template, which
# wine_template_unchanged removes. A prefix with no outcome beside its folder was left by no
# check that says it failed. Nor is a prefix's folder for its server's socket left under /tmp
# (copy_prefix) once the prefix is gone.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
left=()
for prefix in "$PWD"/package-checks/*/wine*; do
    if [ ! -d "$prefix" ] || [ "$prefix" = "$template" ]; then continue; fi
    case $(cat "${prefix%/*}.outcome" 2>/dev/null) in
        failed | running) ;;
        *) left+=("$prefix") ;;
    esac
done
# The folders that the prefixes still here name, one a line (each file holds one name, no end).
named=$(for file in "$PWD"/package-checks/*/wine*/wineserver; do [ ! -f "$file" ] || { cat "$file"; echo; }; done)
while read -r sockets; do
    if [ -e "${TMPDIR:-/tmp}/$sockets" ] && ! grep -qx "$sockets" <<<"$named"; then
        left+=("${TMPDIR:-/tmp}/$sockets")
    fi
done < <(cat "$PWD/package-checks/sockets" 2>/dev/null || true)
[ "${#left[@]}" = 0 ] || { printf 'left by a check that passed: %s\n' "${left[@]}" >&2; exit 1; }
