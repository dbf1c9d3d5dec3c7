#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The resource script compiles the same in any code page windres is told (this windres reads
# 850 as 1252, but UTF-8 tells them apart), and an edited icon rebuilds its program.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for program in planimetro pari; do
    rc=$(find mingw -name "$program.rc")
    for code_page in 65001 1252; do
        "$WINDRES" -c "$code_page" -i "$rc" -O res -o "$scratch/$program-$code_page.res"
    done
    cmp "$scratch/$program-65001.res" "$scratch/$program-1252.res"
    target=$(dirname "${rc#mingw/}")/CMakeFiles/$program.dir
    if [ -e mingw/build.ninja ]; then
        expect_in "what $program's resources are made of" "$icons/$program.ico" \
            <(ninja -C mingw -t query "$target/$program.rc.res")
    else
        expect "what an edited $program.ico rebuilds" 1 "$(make -n -W "$icons/$program.ico" -C mingw \
            -f "$target/build.make" "$target/build" | grep -c "windres .*/$program\.rc ")"
    fi
done
