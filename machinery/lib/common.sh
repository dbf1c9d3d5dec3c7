# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the machinery's checks share: each runs from the source tree with a scratch folder of its
# own in SCRATCH (emptied first) and the dialogue tables in DIALOGUE_TESTS; none needs root, as a
# tool is hidden in a user namespace.
set -Eeuo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/expect.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
# The presets leave parallelism to the user.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

# without PATH... -- COMMAND...: runs COMMAND where each PATH is an empty, unusable file, as on
# a machine that lacks the tool.
without() {
    local mounts=""
    while [ "$1" != -- ]; do
        mounts+="mount --bind /dev/null '$1' && "
        shift
    done
    shift
    unshare --map-root-user --mount sh -c "$mounts exec \"\$@\"" sh "$@"
}
cache_entry() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
# fails WHAT LOG COMMAND...: COMMAND must fail, and LOG then holds its output.
fails() {
    local what=$1 log=$2
    shift 2
    if "$@" >"$log" 2>&1; then
        echo "$what passed" >&2
        return 1
    fi
}
tables() {
    PLANIMETRO=$2 PARI=$3 "$DIALOGUE_TESTS" >"$SCRATCH/tables.log" 2>&1 ||
        { cat "$SCRATCH/tables.log"; echo "the dialogue tables fail against $1" >&2; return 1; }
}
