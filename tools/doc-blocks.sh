#!/bin/sh
# SPDX-License-Identifier: MIT
# The docs' commands, found by page and tag, never by the prose around them. Every fenced sh
# block opens with `# TAG: words for the reader`, `# TAG (host): …` for one that runs on the
# machine itself (it makes user namespaces, which a chroot cannot), or `# TAG (manual): …` for one
# that needs what only its reader has, which only the check that names it runs.
# Usage: tools/doc-blocks.sh get PAGE TAG   the block's commands, without the tag line
#        tools/doc-blocks.sh split DIR      every page's blocks, in reading order, as
#                                      DIR/{fresh,host,manual}/NN-TAG.sh
#        tools/doc-blocks.sh pages          the pages, in reading order
set -eu
root=$(dirname "$0")/..
# The order in which a newcomer reads them; the Debian package comes before the Windows builds,
# which bring MinGW-w64 and zip.
pages="README.md docs/debian.md docs/windows.md docs/web.md docs/maintaining.md"

# blocks PAGE: each block as "TAG<TAB>KIND<TAB>LINE" for each of its lines; a block of another
# language, one without a tag line, or a tag written twice fails.
blocks() {
    awk -v page="$1" '
        /^```sh$/ { inside = 1; first = 1; next }
        /^```[^`]/ { printf "%s:%d: a block of another language; commands stand in sh blocks\n", page, NR > "/dev/stderr"; bad = 1 }
        /^```/ { if (inside && !lines) { printf "%s:%d: an empty block\n", page, NR > "/dev/stderr"; bad = 1 }
                 inside = 0; lines = 0; next }
        inside && first {
            first = 0
            if (match($0, /^# [a-z0-9][a-z0-9-]*( \((host|manual)\))?:( |$)/)) {
                head = substr($0, 3, RLENGTH - 3); sub(/:.*/, "", head)
                kind = "fresh"
                if (head ~ / \(host\)$/) kind = "host"
                if (head ~ / \(manual\)$/) kind = "manual"
                sub(/ .*/, "", head); tag = head
                if (tag in seen) { printf "%s:%d: the tag %s is there twice\n", page, NR, tag > "/dev/stderr"; bad = 1 }
                seen[tag] = 1
            } else {
                printf "%s:%d: a block without its tag line (# TAG: …)\n", page, NR > "/dev/stderr"; bad = 1
            }
            next
        }
        inside { lines++; printf "%s\t%s\t%s\n", tag, kind, $0 }
        END { exit bad }' "$root/$1"
}

case "${1:-}" in
get)
    [ $# = 3 ] || { echo "usage: tools/doc-blocks.sh get PAGE TAG" >&2; exit 2; }
    all=$(blocks "$2")
    out=$(printf '%s\n' "$all" | awk -F '\t' -v tag="$3" '$1 == tag { sub(/^[^\t]*\t[^\t]*\t/, ""); print }')
    [ -n "$out" ] || { echo "doc-blocks: $2 has no block tagged $3" >&2; exit 1; }
    printf '%s\n' "$out"
    ;;
split)
    [ $# = 2 ] || { echo "usage: tools/doc-blocks.sh split DIR" >&2; exit 2; }
    dir=$2
    mkdir -p "$dir/fresh" "$dir/host" "$dir/manual"
    for page in $pages; do blocks "$page" || exit 1; done >"$dir/blocks.tsv"
    awk -F '\t' -v dir="$dir" '
        $1 != last { n++; last = $1; file = sprintf("%s/%s/%02d-%s.sh", dir, $2, n, $1) }
        { sub(/^[^\t]*\t[^\t]*\t/, ""); print > file }' "$dir/blocks.tsv"
    rm "$dir/blocks.tsv"
    for block in "$dir"/*/*.sh; do
        dash -n "$block" || { echo "doc-blocks: not valid sh: $(cat "$block")" >&2; exit 1; }
    done
    # A page in docs/ that is not in the reading order would never be run.
    for page in "$root"/docs/*.md; do
        page=${page#"$root"/}
        case " $pages " in *" $page "*) ;; *) echo "doc-blocks: $page is not in the reading order" >&2; exit 1 ;; esac
    done
    ;;
pages) echo "$pages" ;;
*) echo "usage: tools/doc-blocks.sh get PAGE TAG | split DIR | pages" >&2; exit 2 ;;
esac
