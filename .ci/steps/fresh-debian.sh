#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every block of the README and of docs/ works, in order and as it stands, for a newcomer with sudo
# on a fresh minimal Debian 12, with no standard input; blocks for the machine itself or for what
# only their reader has are left to others; the web build's tests carry known labels that its
# preset chooses. Packages made go to DIR. Needs debootstrap, git, dash, root.
# Usage: .ci/steps/fresh-debian.sh [DIR]
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "fresh-debian: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
packages_to=${1:-}

mirror=$(.ci/lib/debian-mirror.sh)

root=$(mktemp -d "${TMPDIR:-/var/tmp}/fresh-debian.XXXXXX")
chmod 755 "$root"
# The mounts live in a namespace of their own, so removing the root touches nothing of the
# machine's; it is removed after the step ends, as that takes long.
[ -n "${KEEP_FRESH_ROOT:-}" ] ||
    trap 'setsid rm -rf --one-file-system "$root" </dev/null >/dev/null 2>&1 &' EXIT
trap 'exit 143' TERM
# This machine's downloaded packages serve as a proxy would; the root's apt gets links to them in
# a cache of its own, so that neither apt waits for the other's lock.
cache=/var/cache/apt/archives
echo "fresh-debian: debootstrap --variant=minbase bookworm from $mirror"
SECONDS=0
.ci/lib/tries.sh sh -c 'find "$1" -mindepth 1 -delete && debootstrap --variant=minbase --cache-dir="$2" bookworm "$1" "$3"' sh "$root" "$cache" "$mirror" \
    >"$root.debootstrap.log" 2>&1 || { cat "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
# A Debian 12 as its installer sets it up takes security updates too (the browsers' among them),
# from the security archive this machine's apt uses, where it names one.
security=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    sed -n -e 's#^deb \(\[[^]]*\] \)\{0,1\}\([a-z]*://[^ ]*/debian-security/\{0,1\}\) .*#\2#p' \
        -e 's#^URIs: *\([a-z]*://[^ ]*/debian-security/\{0,1\}\)$#\1#p' | head -n 1)
[ -z "$security" ] || echo "deb $security bookworm-security main" >>"$root/etc/apt/sources.list"
find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -delete
find "$cache" -maxdepth 1 -name '*.deb' -exec cp -l -t "$root/var/cache/apt/archives" {} + 2>/dev/null ||
    find "$cache" -maxdepth 1 -name '*.deb' -exec cp -f -t "$root/var/cache/apt/archives" {} +
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90assume-yes"
# As on Debian's container images: dpkg does not wait for each file to reach the disk, and man-db
# indexes nothing after each install (man finds a page by its path).
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
echo 'man-db man-db/auto-update boolean false' | chroot "$root" debconf-set-selections
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The network's own certificate authorities, as every machine on it trusts them (npm reaches its
# registry over https): ca-certificates takes them in when an install brings it, and node reads
# the bundle it makes, as on this machine.
if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
# No password for sudo, as nobody is there to type one.
chroot "$root" /bin/sh -c 'apt-get install -q sudo >/dev/null && useradd -m -s /bin/bash newcomer &&
    echo "newcomer ALL=(ALL:ALL) NOPASSWD: ALL" >/etc/sudoers.d/newcomer'
# As on a container image: no package lists yet.
rm -rf "$root"/var/lib/apt/lists/*
home=$root/home/newcomer
git clone -q . "$home/planimetro-pari"

tools/doc-blocks.sh split "$home/blocks"
chroot "$root" chown -R newcomer:newcomer /home/newcomer
user=$(chroot "$root" id -u newcomer):$(chroot "$root" id -g newcomer)

unshare -m --propagation private bash -Eeuo pipefail -c '
    root=$1 user=$2 SECONDS=$3
    # The presets and debhelper leave parallelism to the user: here, every processor the run may use.
    jobs=$(nproc)
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    as_newcomer() {
        chroot --userspec="$user" "$root" /usr/bin/env -i HOME=/home/newcomer USER=newcomer LOGNAME=newcomer \
            TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs" \
            NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
            DEB_BUILD_OPTIONS="parallel=$jobs" /bin/bash -euo pipefail -c "cd ~/planimetro-pari && $1" </dev/null
    }
    for block in "$root"/home/newcomer/blocks/fresh/*.sh; do
        echo "fresh-debian: at ${SECONDS} s: $(cat "$block")"
        # The Debian package needs neither MinGW-w64 nor zip, and the docs ask for them later.
        case "${block##*/}" in
            [0-9]*-build-deb.sh)
                as_newcomer "! command -v zip && ! command -v x86_64-w64-mingw32-g++-posix" >/dev/null ||
                    { echo "fresh-debian: MinGW-w64 or zip is there before the Debian package" >&2; exit 1; } ;;
        esac
        # A failed block shows the end of the Debian build'"'"'s log, where the block keeps it.
        as_newcomer ". ~/blocks/fresh/${block##*/}" ||
            { as_newcomer "tail -n 60 ../planimetro-pari.build" 2>/dev/null || true
              echo "fresh-debian: this block failed: $(cat "$block")" >&2; exit 1; }
        # The line that builds and starts planimetro, the first to build, builds no test.
        case "${block##*/}" in
            [0-9]*-run-planimetro.sh)
                as_newcomer "! test -e build/default/tests/dialogue_tests" ||
                    { echo "fresh-debian: the line that starts planimetro built the tests" >&2; exit 1; } ;;
        esac
    done
    # The web workflow ran in its block, as the docs give it: its tests'"'"' labels are checked there.
    echo "fresh-debian: at ${SECONDS} s: the web build'"'"'s tests and labels"
    as_newcomer ".ci/steps/workflow.sh --built web"
    # A test name is its case'"'"'s, with no dump of its parameter.
    echo "fresh-debian: at ${SECONDS} s: what the blocks made"
    as_newcomer "! ctest --test-dir build/default -N | grep -F GetParam"
    # The docs'"'"' installs leave a wine that runs, not only the loader the tests call.
    as_newcomer "wine --version" >/dev/null 2>&1 ||
        { echo "fresh-debian: wine does not run after the docs'"'"' installs" >&2; exit 1; }' sh "$root" "$user" "$SECONDS"
if [ -n "$packages_to" ]; then
    cp "$home"/planimetro-pari[-_]*.deb "$home"/planimetro-pari_*_amd64.buildinfo \
        "$home"/planimetro-pari/build/package/planimetro-pari-*.{zip,exe,msi} \
        "$home"/planimetro-pari/build/web/planimetro-pari-*-web.zip "$packages_to"
fi
echo "fresh-debian: every block worked, in ${SECONDS} s"
