#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cost of one whole dialogue for the static and the dynamic build of each program (callgrind's
# instructions, peak memory, median wall time): a benchmark to read, passing or failing nothing.
# Usage: bench/measure.sh [runs]   (needs valgrind and GNU time)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}

for tool in valgrind /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing" >&2; exit 1; }
done

build() {  # build DIR STATIC
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLANIMETRO_PARI_STATIC="$2" >/dev/null
    cmake --build "$1" -j 4 >/dev/null
}
build build/bench-static ON
build build/bench-dynamic OFF

# name, program, input
dialogues=(
    "square|area-calculator/planimetro|1\n4\n"
    "triangle|area-calculator/planimetro|2\n3\n5\n"
    "wrong-choice|area-calculator/planimetro|3\n"
    "even|parity-checker/pari|4\n"
    "odd|parity-checker/pari|7\n"
)

median_us() {  # median_us PROGRAM INPUT: from just before the fork to the end of the wait
    local i start end file
    file=$(mktemp)
    printf '%b' "$2" >"$file"
    for ((i = 0; i < runs; i++)); do
        start=${EPOCHREALTIME/./}
        "$1" <"$file" >/dev/null
        end=${EPOCHREALTIME/./}
        echo $((end - start))
    done | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
    rm -f "$file"
}

printf '%-13s %-8s %14s %12s %12s\n' dialogue build instructions peak-KiB median-us
for entry in "${dialogues[@]}"; do
    IFS='|' read -r name program input <<<"$entry"
    for kind in static dynamic; do
        binary=build/bench-$kind/$program
        instructions=$(printf '%b' "$input" | valgrind --tool=callgrind --callgrind-out-file=/dev/null "$binary" 2>&1 >/dev/null |
            sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
        peak=$( { printf '%b' "$input" | /usr/bin/time -f %M "$binary" >/dev/null; } 2>&1 | tail -n 1)
        printf '%-13s %-8s %14s %12s %12s\n' "$name" "$kind" "$instructions" "$peak" "$(median_us "$binary" "$input")"
    done
done
