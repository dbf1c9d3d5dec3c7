#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Once every check that runs Wine has ended, no check that passed has left a Wine prefix in
# package-checks: what is left is a failed check's, kept for a look, or one whose check was
# cut short (the outcome beside its folder still running), and the template, which
# wine_template_unchanged removes. A prefix with no outcome beside its folder was left by no
# check that says it failed.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
left=()
for prefix in "$PWD"/package-checks/*/wine*; do
    if [ ! -d "$prefix" ] || [ "$prefix" = "$template" ]; then continue; fi
    case $(cat "${prefix%/*}.outcome" 2>/dev/null) in
        failed | running) ;;
        *) left+=("$prefix") ;;
    esac
done
[ "${#left[@]}" = 0 ] || { printf 'left by a check that passed: %s\n' "${left[@]}" >&2; exit 1; }
