#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# After all checks, the template is as wineboot made it: none wrote through a shared link. Then it
# goes even after failures, as a kept prefix holds links of its own; changed, it stays for a look.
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
