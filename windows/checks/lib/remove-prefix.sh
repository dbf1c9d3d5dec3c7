# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# remove_prefix PREFIX: a Wine prefix removed, with its socket folder under /tmp, which rm -rf of
# the prefix would leave. A server told to end saves the registry as it goes, so the prefix goes
# once it has ended; on a slow machine a program can still connect after that kill, start a
# server again and write into the prefix while rm walks it, so it is killed again until the
# prefix is gone.
remove_prefix() {
    local sockets try
    sockets=$(cat "$1/wineserver" 2>/dev/null) || true
    for try in 1 2 3 4 5; do
        WINEPREFIX=$1 "$WINESERVER" -k 2>/dev/null || true
        WINEPREFIX=$1 "$WINESERVER" -w 2>/dev/null || true
        if rm -rf "$1" 2>/dev/null && [ ! -e "$1" ]; then
            break
        fi
        [ "$try" = 5 ] || sleep 1
    done
    [ ! -e "$1" ] || rm -rf "$1"
    [[ ! $sockets =~ ^wine-[A-Za-z0-9]+$ ]] || rm -rf "${TMPDIR:-/tmp}/$sockets"
}
