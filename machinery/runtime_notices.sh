#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every runtime library the link puts into the Windows programs or the web pages has its notice in
# the copyright.txt that goes with them, as its licence asks: the link is run again with the
# linker naming each archive it takes code from (a map, or wasm-ld's trace), and an archive that
# no notice in product/notices/ covers fails, as does a web LEGGIMI.txt without the licence's text.
# Usage: runtime_notices.sh windows|web
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
platform=$1
build=$SCRATCH/build
# linked TARGET OUTPUT FLAG: the archives and objects from outside the build that TARGET's link
# takes code from, one a line, its command run again with FLAG, its output in OUTPUT.
linked() {
    local command
    command=$(ninja -C "$inner" -t commands "$1" | tail -n 1)
    command=${command#: && }
    command=${command% && :}
    (cd "$inner" && eval "${command//"$1"/$2} $3") >"$SCRATCH/link.log" 2>&1 || { cat "$SCRATCH/link.log"; return 1; }
}
case "$platform" in
    windows)
        { cmake --preset windows -B "$build" && cmake --build "$build"; } >"$SCRATCH/build.log" 2>&1 ||
            { cat "$SCRATCH/build.log"; exit 1; }
        inner=$build/mingw
        for program in area-calculator/planimetro parity-checker/pari; do
            linked "$program.exe" "$SCRATCH/program.exe" "-Wl,-Map=$SCRATCH/${program#*/}.map"
        done
        # The map's first part: each archive member taken, and the object files named at load.
        archives=$(awk '/^Archive member included/ { on = 1; next } /^(Discarded input sections|Memory Configuration|Allocating common symbols)/ { on = 0 }
                on && /^\// { sub(/\(.*/, ""); print } /^LOAD \// { print $2 }' "$SCRATCH"/*.map | sort -u)
        copyright=$build/bin/copyright.txt
        ;;
    web)
        { cmake --preset web -B "$build" -DBUILD_TESTING=OFF && cmake --build "$build"; } >"$SCRATCH/build.log" 2>&1 ||
            { cat "$SCRATCH/build.log"; exit 1; }
        inner=$build/emscripten
        : >"$SCRATCH/trace.log"
        for program in area-calculator/planimetro parity-checker/pari; do
            linked "$program.js" "$SCRATCH/program.js" -Wl,--trace
            cat "$SCRATCH/link.log" >>"$SCRATCH/trace.log"
        done
        archives=$(sed -n 's/(.*//; /^\//p' "$SCRATCH/trace.log" | sort -u)
        copyright=$(echo "$build"/planimetro-pari-*-web/copyright.txt)
        ;;
esac
[ -n "$archives" ] || { echo "the link of the $platform programs took code from no library" >&2; exit 1; }
[ -e "$copyright" ] || { echo "the $platform programs have no $copyright" >&2; exit 1; }

notices() {
    local package
    case "$platform" in
        windows)
            package=$(dpkg -S "$(realpath "$1")" | cut -d: -f1)
            case "$package:${1##*/}" in
                mingw-w64-x86-64-dev:libpthread.a | mingw-w64-x86-64-dev:libwinpthread.a) echo winpthreads ;;
                # gdtoa, which formats and reads the numbers of printf and strtod.
                mingw-w64-x86-64-dev:libmingwex.a) echo mingw-w64 gdtoa ;;
                mingw-w64-x86-64-dev:*) echo mingw-w64 ;;
                gcc-mingw-w64-x86-64-posix:* | g++-mingw-w64-x86-64-posix:*) echo gcc-runtime ;;
                *) return 1 ;;
            esac ;;
        web)
            case "${1##*/}" in
                libc.a | libc-*.a) echo musl emscripten ;;
                libc++*.a | libcompiler_rt*.a) echo llvm-runtime ;;
                libemmalloc*.a | libstubs*.a | libnoexit*.a) echo emscripten ;;
                *) return 1 ;;
            esac ;;
    esac
}
# The pages are emscripten's JavaScript runtime too, whatever the link takes.
needed=()
[ "$platform" != web ] || needed+=(emscripten)
while read -r archive; do
    covered=$(notices "$archive") || { echo "no notice covers $archive, which the $platform programs are linked with" >&2; exit 1; }
    read -ra covered <<<"$covered"
    needed+=("${covered[@]}")
done <<<"$archives"
mapfile -t needed < <(printf '%s\n' "${needed[@]}" | sort -u)

# holds FILE…: fails unless each FILE, its byte order mark and CRs gone, holds every notice needed.
holds() {
    local file
    for file; do
        python3 - "$file" "${needed[@]}" <<'END' || return 1
import pathlib, sys
text = pathlib.Path(sys.argv[1]).read_bytes().decode('utf-8-sig').replace('\r\n', '\n')
missing = [n for n in sys.argv[2:] if pathlib.Path('product/notices', n).read_text() not in text]
if missing:
    sys.exit(f"{sys.argv[1]} lacks the notices of {' '.join(missing)}")
END
    done
}
holds "$copyright"
if [ "$platform" = web ]; then
    unzip -p "$build/$(basename "$(dirname "$copyright")").zip" "$(basename "$(dirname "$copyright")")/copyright.txt" >"$SCRATCH/zip-copyright.txt"
    holds "$SCRATCH/zip-copyright.txt"
    leggimi=$(sed '1s/^\xef\xbb\xbf//; s/\r$//' "$(dirname "$copyright")/LEGGIMI.txt")
    [[ "$leggimi" == *"$(cat LICENSE)"* ]] || { echo "the web folder's LEGGIMI.txt lacks the licence's text" >&2; exit 1; }
fi
echo "the $platform programs' notices: ${needed[*]}"
