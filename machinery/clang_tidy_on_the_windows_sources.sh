#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy finds nothing in the C++ that only the Windows build compiles, read against
# MinGW-w64's headers or a compilation database that clang makes.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
tidy() {
    clang-tidy --quiet --warnings-as-errors='*' "$@" >"$SCRATCH/tidy.log" 2>&1 ||
        { sed '/^[0-9]* warnings\{0,1\} generated\.$/d' "$SCRATCH/tidy.log" >&2; return 1; }
}
# MinGW-w64's C++ library and Windows's headers, without gcc's compiler-specific ones, which
# clang has of its own.
mingw_includes=()
while read -r dir; do
    case "$dir" in */include | */include-fixed) ;; *) mingw_includes+=(-isystem "$dir") ;; esac
done < <(x86_64-w64-mingw32-g++-posix -x c++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./{s/^ //p}')
for windows_source in console/console-win32.cpp windows/checks/lib/window-texts.cpp windows/checks/lib/command-line.cpp; do
    tidy "$windows_source" -- --target=x86_64-w64-mingw32 -std=c++20 -municode -Iconsole \
        "${mingw_includes[@]}" -isystem /usr/x86_64-w64-mingw32/include
done
cmake --preset windows -B "$SCRATCH/build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
tidy -p "$SCRATCH/build" tests/windows_console.cpp
