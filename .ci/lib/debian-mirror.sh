#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the first Debian archive in apt's sources, one-line or deb822: the mirror this
# machine's apt uses.
mirror=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    sed -n -e 's#^deb \(\[[^]]*\] \)\{0,1\}\([a-z]*://[^ ]*/debian/\{0,1\}\) .*#\2#p' \
        -e 's#^URIs: *\([a-z]*://[^ ]*/debian/\{0,1\}\)$#\1#p' | head -n 1)
[ -n "$mirror" ] || { echo "debian-mirror: no Debian archive in apt's sources" >&2; exit 1; }
echo "$mirror"
