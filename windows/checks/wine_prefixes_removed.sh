#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Once the Wine checks have ended, no passed check has left a prefix, nor a socket folder under
# /tmp (copy_prefix); a failed or cut-short check's prefix stays for a look. First it proves it
# sees a socket folder left by a prefix removed without it.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
left_behind() {
    local prefix sockets named
    for prefix in "$PWD"/package-checks/*/wine*; do
        if [ ! -d "$prefix" ] || [ "$prefix" = "$template" ]; then continue; fi
        case $(cat "${prefix%/*}.outcome" 2>/dev/null) in
            failed | running) ;;
            *) echo "$prefix" ;;
        esac
    done
    # Each wineserver file holds one name with no newline.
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
