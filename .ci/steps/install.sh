#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, through apt-get, the Debian packages that the build, the tests and CI's steps need,
# with the architectures of the Raspberry Pi's packages; needs root.
set -Eeuo pipefail
packages=(cmake g++ make ninja-build libgtest-dev libgmock-dev clang clang-format clang-tidy valgrind
          g++-mingw-w64-x86-64-posix wine64 locales dpkg-dev debhelper blhc file lintian man-db zip unzip nsis
          icoutils librsvg2-bin git debootstrap zsh fish mksh busybox liblnk-utils python3-pefile xvfb xdotool
          crossbuild-essential-arm64 crossbuild-essential-armhf qemu-user-static autopkgtest mmdebstrap uidmap sbuild
          osslsigncode openssl wixl msitools
          emscripten chromium chromium-driver chromium-sandbox python3-selenium reprotest disorderfs faketime sudo
          shellcheck webkit2gtk-driver firefox-esr nodejs ccache)
missing=()
# npm comes with a nodejs of another source than Debian's, which then has no package npm.
command -v npm >/dev/null || packages+=(npm)
# The apt repository: reprepro, a stopped clock for its dates, gpg, and strace for its test.
packages+=(reprepro faketime gnupg strace)
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# wine64 recommends wine32, which this machine can take only as armhf's once that architecture is
# added; /usr/bin/wine then starts armhf's loader and fails ("Exec format error").
unwanted=()
dpkg-query -W -f='${Status}' wine32:armhf 2>/dev/null | grep -q 'install ok installed' && unwanted+=(wine32:armhf)
if ((${#missing[@]} + ${#unwanted[@]})); then
    echo "install: ${missing[*]}${unwanted[*]/#/ without }"
    dpkg --add-architecture arm64
    dpkg --add-architecture armhf
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" wine32:armhf-
fi
wine --version >/dev/null || { echo "install: wine does not run" >&2; exit 1; }
