#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Once every check has run, the template is file for file as wineboot made it: no check wrote
# into it through a file that its prefix shares with it (copy_prefix), which every other check
# would have seen. Then it goes, whether the checks passed or not: a prefix kept for a look
# holds its own links to the files it shares, which stay with it. Changed, it stays for a look.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
[ -f "$template_digest" ] || { echo "no digest of the template: wine_template did not make it" >&2; exit 1; }
prefix_digest "$template" >"$scratch/digest"
if ! diff "$template_digest" "$scratch/digest" >"$scratch/changes"; then
    echo "the checks changed the template's files (< as wineboot made them, > now):" >&2
    grep '^[<>]' "$scratch/changes" | head -n 40 >&2
    echo "kept for a look: $template" >&2
    exit 1
fi
remove_prefix "$template"
rm -rf "${template%/*}"
