#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks read the docs' commands by page and tag, never their prose: with every line of prose
# of every page rewritten, each block that a check asks for, every block CI runs and the README's
# transcripts are what they were, and no file but tools/doc-blocks.sh reads a page.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
read -ra pages <<<"$(tools/doc-blocks.sh pages)"

# A file naming a page outside a comment must go through tools/doc-blocks.sh; tests/readme.cpp
# reads the README's transcripts, held below too.
readers=$(git ls-files | grep -v -e '\.md$' -e '^tools/doc-blocks.sh$' -e '^machinery/docs_read_by_tag_not_by_prose\.sh$' |
    xargs grep -lE 'README\.md|docs/[a-z-]+\.md' | grep -v -e '^tests/readme\.cpp$' -e '^tests/CMakeLists\.txt$' || true)
for file in $readers; do
    grep -nE 'README\.md|docs/[a-z-]+\.md' "$file" | grep -v -e 'doc-blocks' -e '^[0-9]*:[[:space:]]*#' | sed "s#^#$file:#" >>"$SCRATCH/readers" || true
done
[ ! -s "$SCRATCH/readers" ] ||
    { cat "$SCRATCH/readers"; echo "these read a page of the docs without tools/doc-blocks.sh" >&2; exit 1; }

# The same tree, with every line outside the blocks (headings, lists and backquotes too) rewritten.
reworded=$SCRATCH/reworded
mkdir -p "$reworded/docs" "$reworded/tools"
cp tools/doc-blocks.sh "$reworded/tools/"
for page in "${pages[@]}"; do
    awk '/^```/ { inside = !inside; print; next }
         inside || /^$/ { print; next }
         { print "Riscritta: la riga " NR " dice altro, `con` (parole) diverse." }' "$page" >"$reworded/$page"
    ! cmp -s "$page" "$reworded/$page" || { echo "$page has no prose to rewrite" >&2; exit 1; }
done

tools/doc-blocks.sh split "$SCRATCH/blocks"
"$reworded/tools/doc-blocks.sh" split "$SCRATCH/reworded-blocks"
diff -r "$SCRATCH/blocks" "$SCRATCH/reworded-blocks" || { echo "CI's blocks change with the prose" >&2; exit 1; }
blocks=0
for page in "${pages[@]}"; do
    while read -r tag; do
        expect "the block $tag of $page, reworded" "$(tools/doc-blocks.sh get "$page" "$tag")" \
            "$("$reworded/tools/doc-blocks.sh" get "$page" "$tag")"
        blocks=$((blocks + 1))
    done < <(sed -n 's/^```sh$//; T; n; s/^# \([a-z0-9-]*\).*/\1/p' "$page")
done
[ "$blocks" -gt 0 ] || { echo "the docs have no blocks" >&2; exit 1; }
first_block() { awk '/^```/ { if (inside) exit; inside = 1; next } inside' "$1"; }
expect "the README's transcripts, reworded" "$(first_block README.md)" "$(first_block "$reworded/README.md")"
echo "$blocks blocks and the transcripts read the same with the prose of ${#pages[@]} pages rewritten"
