# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Checks for shell scripts, sourced: each fails, saying what it expected and what it got.

# expect WHAT EXPECTED ACTUAL: fails, showing both, unless they are the same.
expect() {
    [ "$2" = "$3" ] && return
    printf '%s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3" >&2
    return 1
}

# expect_in WHAT TEXT FILE: fails, showing the file, unless a line of it holds TEXT.
expect_in() {
    grep -qF -- "$2" "$3" && return
    printf '%s: no line holds %q in %s:\n' "$1" "$2" "$3" >&2
    cat "$3" >&2
    return 1
}
