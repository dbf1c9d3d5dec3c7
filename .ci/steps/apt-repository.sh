#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A school's machine installs the package from its signed apt repository, upgrades from it, and
# refuses every forgery put in its place; the repository is the same bytes when made twice and the
# passphrase shows in no command line, log or file. apt keeps no lists of a refused repository, so
# a refusal is apt-get upgrade finding nothing to upgrade. Needs root, reprepro, faketime, gnupg,
# strace and the docs' tarball (/var/tmp/bookworm.tar).
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "apt-repository: failed at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
. tools/expect.sh
scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/apt-repository.XXXXXX")
chmod 755 "$scratch"
trap 'for home in "$scratch"/key-*; do GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true; done; rm -rf --one-file-system "$scratch"' EXIT
trap 'exit 143' TERM
SECONDS=0
version=$(dpkg-parsechangelog -S Version)
version=${version#*:}
for arch in amd64 arm64 armhf; do
    [ -e "../planimetro-pari_${version}_$arch.deb" ] ||
        { echo "apt-repository: no ../planimetro-pari_${version}_$arch.deb: build it first" >&2; exit 1; }
done

# newkey NAME: a throwaway signing key in $scratch/NAME.asc, its passphrase in $scratch/NAME.pass.
newkey() {
    local home=$scratch/key-$1
    mkdir -m 700 "$home"
    (umask 077 && head -c 24 /dev/urandom | base64 >"$scratch/$1.pass")
    GNUPGHOME=$home gpg --batch --quiet --pinentry-mode loopback --passphrase-file "$scratch/$1.pass" \
        --quick-gen-key "planimetro-pari $1 <$1@planimetro-pari.example.org>" ed25519 sign never 2>/dev/null
    GNUPGHOME=$home gpg --batch --pinentry-mode loopback --passphrase-file "$scratch/$1.pass" \
        --armor --export-secret-keys >"$scratch/$1.asc"
}
newkey project
newkey other
# made DIR TARGET ARGS…: DIR's debian/apt-repository with ARGS, its folder moved to TARGET.
made() {
    local dir=$1 target=$2
    shift 2
    (cd "$dir" && debian/apt-repository "$@")
    mv "$dir/../planimetro-pari-$(cd "$dir" && dpkg-parsechangelog -S Version | sed 's/^[0-9]*://')-apt" "$target"
}

echo "apt-repository: the repository, signed, under strace"
strace -f -qq -s 65536 -e trace=execve -o "$scratch/execve.trace" \
    debian/apt-repository --key "$scratch/project.asc" --passphrase-file "$scratch/project.pass" >"$scratch/made.log" 2>&1 ||
    { cat "$scratch/made.log"; exit 1; }
cat "$scratch/made.log"
mv "../planimetro-pari-$version-apt" "$scratch/first"
grep -q 'gpg.*--clearsign' "$scratch/execve.trace" || { echo "apt-repository: strace saw no gpg sign" >&2; exit 1; }
passphrase=$(cat "$scratch/project.pass")
for where in "$scratch/execve.trace" "$scratch/made.log" "$scratch/first"; do
    ! grep -rqF -- "$passphrase" "$where" || { echo "apt-repository: the passphrase is in $where" >&2; exit 1; }
done
suite=$(ls "$scratch/first/dists")
expect "the suite of the packages built here" "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$suite"
for file in "dists/$suite/InRelease" "dists/$suite/Release" "dists/$suite/Release.gpg" planimetro-pari.asc; do
    [ -s "$scratch/first/$file" ] || { echo "apt-repository: the repository has no $file" >&2; exit 1; }
done
for arch in amd64 arm64 armhf; do
    cmp "../planimetro-pari_${version}_$arch.deb" "$scratch/first/pool/main/p/planimetro-pari/planimetro-pari_${version}_$arch.deb"
done
# Another time zone and umask, a second later: neither may reach the bytes.
sleep 1
(umask 077 && TZ=Pacific/Kiritimati made . "$scratch/again" --key "$scratch/project.asc" --passphrase-file "$scratch/project.pass")
diff -r "$scratch/first" "$scratch/again" || { echo "apt-repository: made twice, two repositories" >&2; exit 1; }
rm -rf "$scratch/again"

echo "apt-repository: at $SECONDS s: a raised version, built"
raised=$scratch/raised/planimetro-pari
mkdir -p "$raised"
git archive HEAD | tar -x -C "$raised"
sed -i 's/^    VERSION [0-9.]*$/    VERSION 9.8.7/' "$raised/CMakeLists.txt"
{
    printf 'planimetro-pari (9.8.7) unstable; urgency=medium\n\n  * A release.\n\n'
    printf ' -- The planimetro-pari developers <developers@planimetro-pari.example.org>  %s\n\n' \
        "$(date -u -R -d "@$(($(dpkg-parsechangelog -S Timestamp) + 86400))")"
    cat debian/changelog
} >"$raised/debian/changelog"
(cd "$raised" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b) >"$scratch/raised.log" 2>&1 ||
    { cat "$scratch/raised.log"; exit 1; }
# What gpgv or apt says of each forgery on refusing it.
declare -A refusals=([inrelease]=BADSIG [release]=BADSIG [other-key]=NO_PUBKEY [unsigned]='is not signed')
made "$raised" "$scratch/raised-signed" --key "$scratch/project.asc" --passphrase-file "$scratch/project.pass"
made "$raised" "$scratch/forged-other-key" --key "$scratch/other.asc" --passphrase-file "$scratch/other.pass"
made "$raised" "$scratch/forged-unsigned"
cp -a "$scratch/raised-signed" "$scratch/forged-inrelease"
sed -i 's/^Description: .*/Description: forged/' "$scratch/forged-inrelease/dists/$suite/InRelease"
cp -a "$scratch/raised-signed" "$scratch/forged-release"
rm "$scratch/forged-release/dists/$suite/InRelease"
sed -i 's/^Description: .*/Description: forged/' "$scratch/forged-release/dists/$suite/Release"
rm -rf "$scratch/raised"

echo "apt-repository: at $SECONDS s: a fresh Debian"
root=$scratch/root
mkdir "$root"
tar -x -C "$root" -f /var/tmp/bookworm.tar
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90assume-yes"
# in_root SCRIPT: SCRIPT as root in the fresh Debian, with a /proc of its own and this machine's /dev.
in_root() {
    unshare --mount --pid --fork --propagation private sh -c 'mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" &&
        exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 sh -euc "$1"' "$root" "$1" </dev/null
}
# The docs' lines take the key from the web space with curl, as on a Raspberry Pi OS.
in_root 'apt-get update -q && apt-get install -q curl' >"$scratch/curl.log" 2>&1 || { cat "$scratch/curl.log"; exit 1; }
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
rm -rf "$root"/var/lib/apt/lists/*
serve() {
    rm -rf "$root/srv/planimetro-pari"
    cp -a "$1" "$root/srv/planimetro-pari"
    chmod -R a+rX "$root/srv/planimetro-pari"
}
installed() { in_root "dpkg-query -W -f '\${Version}' planimetro-pari"; }

lines=$(tools/doc-blocks.sh get docs/debian.md school-machine)
# shellcheck disable=SC2001 # a line's whole rest replaced, in text of several lines
lines=$(sed "s#^REPO=.*#REPO=file:///srv/planimetro-pari#; s#^SUITE=.*#SUITE=$suite#; s/sudo //g" <<<"$lines")
echo "apt-repository: at $SECONDS s: the docs' lines for a school machine"
serve "$scratch/first"
in_root "$lines" >"$scratch/school.log" 2>&1 || { cat "$scratch/school.log"; echo "apt-repository: the docs' lines failed" >&2; exit 1; }
expect "the version installed from the repository" "$version" "$(installed)"
# Piped, pari writes its è as the byte 0xE8.
expect "pari from the repository" $'il numero inserito \xe8 pari' "$(in_root 'printf "4\n" | pari' | grep -a 'il numero inserito')"
in_root 'dpkg --add-architecture arm64 && dpkg --add-architecture armhf && apt-get update -q &&
    cd /tmp && apt-get download -q planimetro-pari:arm64 planimetro-pari:armhf' >"$scratch/arm.log" 2>&1 ||
    { cat "$scratch/arm.log"; exit 1; }
for arch in arm64 armhf; do
    cmp "../planimetro-pari_${version}_$arch.deb" "$root/tmp/planimetro-pari_${version}_$arch.deb"
done

echo "apt-repository: at $SECONDS s: the raised version copied over the folder while a machine updates"
# A machine that read the Release just before the raised version's folder was copied over this
# one must still find the indices that Release names (at their hashes, as the README says).
caught=$scratch/caught
cp -a "$scratch/first" "$caught"
cp -a "$scratch/raised-signed/." "$caught/"
cp "$scratch/first/dists/$suite/InRelease" "$caught/dists/$suite/InRelease"
serve "$caught"
rm -rf "$root"/var/lib/apt/lists/* "$caught"
in_root 'apt-get update' >"$scratch/caught.log" 2>&1 || { cat "$scratch/caught.log"; echo "apt-repository: apt failed on the folder caught mid-copy" >&2; exit 1; }
expect "the version apt has from the folder caught mid-copy" "$version" \
    "$(in_root "apt-cache show --no-all-versions planimetro-pari:amd64" | sed -n 's/^Version: //p')"

kept() { find "$root/var/lib/apt/lists" -maxdepth 1 -name '*planimetro-pari*' -printf '%f\n' | sort; }
tried=()
for forgery in "$scratch"/forged-*; do
    forgery=${forgery##*/forged-}
    echo "apt-repository: at $SECONDS s: forged, $forgery"
    [ -n "${refusals[$forgery]:-}" ] || { echo "apt-repository: no refusal said for the forgery $forgery" >&2; exit 1; }
    serve "$scratch/forged-$forgery"
    # With the genuine lists already there, apt would keep them and the forgery would go unseen.
    rm -rf "$root"/var/lib/apt/lists/*
    status=0
    in_root 'apt-get update' >"$scratch/forged.log" 2>&1 || status=$?
    expect "apt-get update's status on the forged $forgery repository" 100 "$status"
    expect_in "apt-get update on the forged $forgery repository" "${refusals[$forgery]}" "$scratch/forged.log"
    expect "the lists apt kept of the forged $forgery repository" "" "$(kept)"
    # With no lists of the repository apt has nothing to upgrade and exits 0: a failed upgrade
    # is no refusal.
    status=0
    in_root 'apt-get upgrade' >"$scratch/forged.log" 2>&1 || status=$?
    expect "apt-get upgrade's status after the forged $forgery repository" 0 "$status" || { cat "$scratch/forged.log"; exit 1; }
    expect "the version after apt upgrade from the forged $forgery repository" "$version" "$(installed)"
    tried+=("$forgery")
done
expect "the forgeries tried" "$(printf '%s\n' "${!refusals[@]}" | sort)" "$(printf '%s\n' "${tried[@]}" | sort)"

echo "apt-repository: at $SECONDS s: the raised version's repository in its place"
serve "$scratch/raised-signed"
in_root 'apt-get update && apt-get upgrade' >"$scratch/upgrade.log" 2>&1 || { cat "$scratch/upgrade.log"; exit 1; }
[ -n "$(kept)" ] || { echo "apt-repository: apt kept no lists of the raised version's repository" >&2; exit 1; }
expect "the version after apt upgrade" 9.8.7 "$(installed)"
expect "pari after the upgrade" $'il numero inserito \xe8 dispari' "$(in_root 'printf "3\n" | pari' | grep -a 'il numero inserito')"
echo "apt-repository: installed, upgraded and refused the forged ones in $SECONDS s"
