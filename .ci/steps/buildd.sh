#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package builds and passes its tests in RELEASE (bookworm, trixie or sid) as Debian's
# build daemons build it: sbuild in unshare mode on a fresh mmdebstrap buildd root, from the
# source package of this commit, with only what debian/control asks for, as a user that is not
# root. Then RELEASE's lintian says nothing of what was built by the docs' lintian line, and
# without its suppressions raises exactly the tags that debian/lintian-across-releases.tags names
# for RELEASE. The build's log is left in DIR when given. Needs root, sbuild, mmdebstrap, uidmap.
# Usage: .ci/steps/buildd.sh RELEASE [DIR]
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
release=$1
trap 'echo "buildd-$release: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/buildd-$release.XXXXXX")
chmod 755 "$scratch"
trap 'rm -rf --one-file-system "$scratch"' EXIT
trap 'exit 143' TERM
SECONDS=0

# sbuild's user namespace maps the builder's subordinate ids; the first step to start makes it.
builder=planimetro-buildd
(
    flock 9
    id "$builder" >/dev/null 2>&1 || useradd --system --user-group --no-create-home --home-dir /nonexistent "$builder"
    if ! grep -q "^$builder:" /etc/subuid || ! grep -q "^$builder:" /etc/subgid; then
        # The first ids above every range already given, in both files.
        first=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { print end }')
        usermod --add-subuids "$first-$((first + 65535))" --add-subgids "$first-$((first + 65535))" "$builder"
    fi
) 9>/run/lock/planimetro-buildd.lock

# The source package from a clone without history, with the docs' upstream tarball where needed.
version=$(dpkg-parsechangelog -S Version)
distribution=$(dpkg-parsechangelog -S Distribution)
upstream=${version#*:}
upstream=${upstream%-*}
mkdir "$scratch/source"
git clone -q --shared . "$scratch/source/clone"
if grep -q quilt debian/source/format; then
    line=$(tools/doc-blocks.sh get docs/debian.md orig-tarball)
    echo "buildd-$release: $line"
    (cd "$scratch/source/clone" && bash -c "$line" </dev/null)
fi
git -C "$scratch/source/clone" archive --prefix="planimetro-pari-$upstream/" HEAD | tar -x -C "$scratch/source"
rm -rf "$scratch/source/clone"
(cd "$scratch/source" && dpkg-source -b "planimetro-pari-$upstream") >"$scratch/dpkg-source.log" 2>&1 ||
    { cat "$scratch/dpkg-source.log"; exit 1; }
rm -rf "$scratch/source/planimetro-pari-$upstream"
dsc=$(echo "$scratch"/source/planimetro-pari_*.dsc)
[ -e "$dsc" ] || { cat "$scratch/dpkg-source.log"; echo "buildd-$release: dpkg-source made no .dsc" >&2; exit 1; }

# This mirror's Release files may be past their Valid-Until (sid's are valid a week).
echo "buildd-$release: mmdebstrap --variant=buildd $release from $(.ci/lib/debian-mirror.sh)"
.ci/lib/tries.sh mmdebstrap --variant=buildd --quiet --aptopt='Acquire::Check-Valid-Until "false"' \
    "$release" "$scratch/$release.tar" "$(.ci/lib/debian-mirror.sh)" >"$scratch/mmdebstrap.log" 2>&1 ||
    { cat "$scratch/mmdebstrap.log"; exit 1; }
echo "buildd-$release: a fresh $release root in $SECONDS s"

mkdir "$scratch/build" "$scratch/tmp"
# Without this sbuild unpacks the root under /tmp (the builder's home is the build's folder).
echo "\$unshare_tmpdir_template = '$scratch/tmp/tmp.sbuild.XXXXXXXXXX'; 1;" >"$scratch/build/.sbuildrc"
chown -R "$builder:" "$scratch/source" "$scratch/build" "$scratch/tmp"
# The .changes names the changelog's distribution, as an upload does, whichever root builds it.
# The log comes out whatever the build's status.
status=0
(cd "$scratch/build" && runuser -u "$builder" -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch/build" \
    TMPDIR="$scratch/tmp" LANG=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$(nproc)" \
    sbuild --chroot-mode=unshare --chroot="$scratch/$release.tar" --dist="$distribution" --source --arch-all --arch-any \
    --no-run-lintian --no-run-piuparts --no-run-autopkgtest --nolog "$dsc" >"$scratch/build.log" 2>&1) || status=$?
[ -z "${2:-}" ] || cp "$scratch/build.log" "$2/buildd-$release.build"
if ! verdict=$(.ci/lib/build-verdict.sh "$scratch/build.log" "$status" "$builder"); then
    tail -n 80 "$scratch/build.log"
    echo "buildd-$release: the package did not build and pass its tests as a build daemon builds it: $verdict" >&2
    exit 1
fi
echo "buildd-$release: built, with $verdict tests passed, as $builder in a fresh $release root with only its build dependencies, in $SECONDS s"
rm -f "$scratch/$release.tar"

# RELEASE's lintian, in a root of its own, runs the docs' line beside a copy of debian/, as it runs
# beside the clone; run again with no tag known to lintian-explain-tags, it suppresses none.
line=$(tools/doc-blocks.sh get docs/debian.md build-deb)
[ "${line#*&& lintian }" != "$line" ] || { echo "buildd-$release: the docs' build-deb line runs no lintian" >&2; exit 1; }
mkdir -p "$scratch/lintian/src" "$scratch/lintian/bin"
echo "lintian ${line#*&& lintian }" >"$scratch/lintian/docs-lintian.sh"
printf '#!/bin/sh\n' >"$scratch/lintian/bin/lintian-explain-tags"
chmod 755 "$scratch/lintian/bin/lintian-explain-tags"
cp "$scratch"/build/planimetro-pari[-_]* "$scratch/lintian/"
cp -r debian "$scratch/lintian/src/"
as_nobody='chroot "$1" runuser -u nobody -- env -i HOME=/nonexistent LANG=C.UTF-8'
.ci/lib/tries.sh mmdebstrap --variant=apt --quiet --include=lintian --aptopt='Acquire::Check-Valid-Until "false"' \
    --customize-hook='mkdir "$1/pkg"' --customize-hook="sync-in $scratch/lintian /pkg" \
    --customize-hook="$as_nobody PATH=/usr/bin:/bin bash -c 'cd /pkg/src && . ../docs-lintian.sh' >$scratch/lintian.log 2>&1; echo \$? >$scratch/lintian.status" \
    --customize-hook="$as_nobody PATH=/pkg/bin:/usr/bin:/bin bash -c 'cd /pkg/src && . ../docs-lintian.sh' >$scratch/unsuppressed.log 2>&1 || true" \
    "$release" /dev/null "$(.ci/lib/debian-mirror.sh)" >"$scratch/mmdebstrap.log" 2>&1 ||
    { cat "$scratch/mmdebstrap.log"; exit 1; }
if [ "$(cat "$scratch/lintian.status")" != 0 ] || grep -q . "$scratch/lintian.log"; then
    cat "$scratch/lintian.log"
    echo "buildd-$release: $release's lintian is not silent at the docs' level" >&2
    exit 1
fi
raised=$(sed -n 's/^[EWIPX]: [^:]*: \([a-z0-9-]*\).*/\1/p' "$scratch/unsuppressed.log" | sort -u)
named=$(awk -v release="$release" '/^# raised by:/ { ours = index(" " substr($0, 14) " ", " " release " ") > 0 }
    /^[a-z]/ { if (ours) print $1; ours = 0 }' debian/lintian-across-releases.tags | sort -u)
if [ "$raised" != "$named" ]; then
    cat "$scratch/unsuppressed.log"
    echo "buildd-$release: $release's lintian raises [${raised//$'\n'/ }] where debian/lintian-across-releases.tags names [${named//$'\n'/ }]" >&2
    exit 1
fi
echo "buildd-$release: $release's lintian silent at the docs' level, raising only [${named//$'\n'/ }] without its suppressions, in $SECONDS s"
