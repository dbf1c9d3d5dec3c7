#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With the committed .shellcheckrc, shellcheck finds nothing in the tree's shell files (every .sh,
# and every file whose first line starts bash or sh), and still reports an unquoted path planted
# in a copy of a check.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
mapfile -t files < <(git ls-files | while read -r file; do
    case $file in
        *.sh) echo "$file" ;;
        *) head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh( |$)' && echo "$file" ;;
    esac
done)
((${#files[@]} > 50)) || { echo "only ${#files[@]} shell files found" >&2; exit 1; }
shellcheck "${files[@]}" >"$SCRATCH/findings.txt" 2>&1 || { cat "$SCRATCH/findings.txt"; echo "shellcheck finds the above" >&2; exit 1; }
# Unquoted, the path the check removes splits at a blank.
cp machinery/without_wine.sh "$SCRATCH/planted.sh"
echo 'rm -rf $SCRATCH/build' >>"$SCRATCH/planted.sh"
if shellcheck "$SCRATCH/planted.sh" >"$SCRATCH/planted.txt" 2>&1 || ! grep -q SC2086 "$SCRATCH/planted.txt"; then
    cat "$SCRATCH/planted.txt"
    echo "shellcheck let a variable unquoted in a path pass" >&2
    exit 1
fi
