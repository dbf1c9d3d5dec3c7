# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The names it sets are the checks' that source it.
# shellcheck disable=SC2034
# What the Windows packages' checks share. CTest runs each as `bash NAME.sh` in the build folder
# that holds the packages, with VERSION and the tools it needs in the environment (the list is
# check_environment in windows/CMakeLists.txt); each check's scratch folder is package-checks/NAME.
set -Eeuo pipefail
checks=$(dirname "${BASH_SOURCE[0]}")/..
# shellcheck source=../../../tools/expect.sh
. "$checks/../../tools/expect.sh"
check=$(basename "$0" .sh)
# A failing command that no helper has explained still names itself; a helper's return has.
# shellcheck disable=SC2154 # failed is set in the trap itself
trap 'failed=$?; [[ $BASH_COMMAND == return* ]] || echo "$check: failed (status $failed) at line $LINENO: $BASH_COMMAND" >&2' ERR
# shellcheck disable=SC2153 # VERSION is CTest's, in the environment
version=$VERSION
scratch=package-checks/$check
rm -rf "$scratch"
mkdir -p "$scratch"
# Read by wine_prefixes_removed.sh: a prefix left beside "running" was cut short, not forgotten.
echo running >"$scratch.outcome"

zip=planimetro-pari-$version-win64.zip folder=planimetro-pari-$version-win64
setup=planimetro-pari-$version-win64-setup.exe msi=planimetro-pari-$version-win64.msi
source=$(cd "$checks/../.." && pwd)
product() { sed -n "s/^$1=//p" "$source/product/product.txt"; }
year=$(product year) publisher=$(product holder.it) suite=$(product suite)
declare -A description=([planimetro]="$(product planimetro.description.it)"
    [pari]="$(product pari.description.it)" [setup]="Installazione di $suite"
    [disinstalla]="Disinstallazione di $suite")

# wine_prefix [FIXTURE]: the check's own prefix, or the one that FIXTURE's checks share.
wine_prefix() {
    export WINEPREFIX=$PWD/package-checks/${1:-$check}/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
}
# wineboot is slow, so it makes one prefix for the run (wine_template.sh) and every check copies it.
template=$PWD/package-checks/template/wine
template_digest=$PWD/package-checks/template/digest
# What Wine only reads in a prefix (some 690 MB), so a copy may link it. The rest is copied, the
# registry above all: wineserver rewrites a file with more than one link in place, to keep the
# links, so a linked registry would be shared by the template and every check.
read_only='.*\.\(dll\|exe\|drv\|sys\|ocx\|acm\|cpl\|tlb\|nls\|com\|ax\|ds\|msstyles\)'
# copy_prefix FROM TO: a reflink copy where the file system can (Btrfs, XFS), else links and copies.
# The file "wineserver" is where Debian's Wine keeps the name of the prefix's socket folder under
# /tmp. Each copy gets one of its own: the template's would be every copy's, and one named by the
# inode could be a removed prefix's, whose dying server the copy would reach ("recvmsg: Connection
# reset by peer"). Made here so that two programs starting at once agree on it.
copy_prefix() {
    remove_prefix "$2"
    mkdir -p "${2%/*}"
    if cp --reflink=always "$1/userdef.reg" "$2.reflink" 2>/dev/null; then
        rm -f "$2.reflink"
        cp -a --reflink=always "$1" "$2"
    else
        rm -f "$2.reflink"
        cp -al "$1" "$2"
        # Each link removed first: cp would write into the linked file, the template's.
        (cd "$1" && find . -type f ! -iregex "$read_only" -print0 | xargs -0r cp -a --remove-destination --parents -t "$2")
    fi
    local sockets
    sockets=$(mktemp -d "${TMPDIR:-/tmp}/wine-XXXXXX")
    rm -f "$2/wineserver"
    printf '%s' "${sockets##*/}" >"$2/wineserver"
    chmod 400 "$2/wineserver"
    echo "${sockets##*/}" >>"$PWD/package-checks/sockets"
}
. "$(dirname "${BASH_SOURCE[0]}")/remove-prefix.sh"
# prefix_digest PREFIX: each file's mode, size, time and digest, so a write through a link shows.
prefix_digest() {
    local files=$PWD/$scratch/digest-files
    (
        cd "$1"
        find . -type f -print0 | LC_ALL=C sort -z >"$files"
        paste <(xargs -0 stat --printf '%n\t%a %s %.9Y\n' <"$files") <(xargs -0 md5sum <"$files" | cut -d ' ' -f 1)
        find . -type l -printf '%p -> %l\n' | LC_ALL=C sort
    )
}
# A fixture's prefix carries the outcome of the check that made it until one takes it down.
made_here=''
fresh_wine_prefix() {
    [ -f "$template_digest" ] || { echo "no Wine prefix to copy: $check needs the fixture wine_template (WINE in windows/CMakeLists.txt)" >&2; exit 1; }
    copy_prefix "$template" "$WINEPREFIX"
    made_here=1
    echo running >"${WINEPREFIX%/*}.outcome"
}
# takes_down_the_prefix: a fixture's last check removes the shared prefix as it would its own.
takes_down=''
takes_down_the_prefix() {
    takes_down=1
    echo running >"${WINEPREFIX%/*}.outcome"
}
# A passed check leaves nothing; a failed one keeps its scratch and prefix for a look, and of a
# fixture's prefix, which later checks go on changing, a copy as it was at the failure.
finish() {
    local status=$1 prefix=${WINEPREFIX:-} own=''
    [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
    if [ -n "$prefix" ] && { [ "${prefix%/*}" = "$PWD/$scratch" ] || [ -n "$takes_down" ]; }; then
        own=1
        "$WINESERVER" -k 2>/dev/null || true
    fi
    local outcome=failed
    [ "$status" != 0 ] || outcome=passed
    echo "$outcome" >"$scratch.outcome"
    [ -z "$made_here$takes_down" ] || echo "$outcome" >"${prefix%/*}.outcome"
    if [ "$status" = 0 ]; then
        [ -z "$own" ] || remove_prefix "$prefix"
        [ -z "$takes_down" ] || rmdir "${prefix%/*}" 2>/dev/null || true
        rm -rf "$scratch"
        return
    fi
    if [ -s "${WINE_STARTS_LOG:-}" ]; then
        echo "Windows programs that ended with a status other than 0, and what they wrote on standard error (the last 60 lines of $WINE_STARTS_LOG):" >&2
        tail -n 60 "$WINE_STARTS_LOG" >&2
    fi
    if [ -z "$prefix" ] || [ ! -d "$prefix" ]; then return 0; fi
    if [ -n "$own" ]; then
        echo "kept for a look: $prefix" >&2
    else
        copy_prefix "$prefix" "$PWD/$scratch/wine"
        echo "kept for a look: $PWD/$scratch/wine (the prefix $prefix as this check left it)" >&2
    fi
}
trap 'finish $?' EXIT
# Wine now and then fails to start a program at all: wine-starts.sh starts it again.
export WINE_LOADER=$WINE WINE_STARTS_LOG=$PWD/$scratch/wine-starts.log
WINE=$checks/lib/wine-starts.sh
# reg only reads, so any failure may be tried again (WINE_READS in wine-starts.sh).
wine_reg() { WINE_READS=1 "$WINE" reg "$@"; }
# The loader itself, not wine-starts.sh: the tables retry a case where Wine failed on their own.
dialogue_tables() { PLANIMETRO=$1 PARI=$2 EMULATOR=$WINE_LOADER "$DIALOGUE_TESTS"; }
installed="C:\\Program Files\\planimetro-pari"
unix_installed() { echo "$WINEPREFIX/drive_c/Program Files/planimetro-pari"; }
unix_menu() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/planimetro e pari"; }
installer_menu=$'LEGGIMI.lnk\nPari.lnk\nPlanimetro.lnk'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari'
# Taken from the docs, so that the checks install the way users are told to.
silent=$("$source/tools/doc-blocks.sh" get docs/windows.md installer-silent | sed -n 's/^[^ ]*-setup\.exe \(\/[^ ]*\)$/\1/p')
# install_fresh [SETUP [OPTION…]]: the wait covers the uninstaller's copy, which outlives setup.
install_fresh() {
    fresh_wine_prefix
    "$WINE" "${1:-$setup}" "$silent" "${@:2}" 2>/dev/null
    "$WINESERVER" -w
}
# make_installer VERSION SETUP: an installer of another version, for upgrades and downgrades.
raised=${version%.*}.$((${version##*.} + 1))
make_installer() {
    [ -d "$scratch/$folder" ] || unzip -q "$zip" -d "$scratch"
    "$CMAKE" -DMAKENSIS="$MAKENSIS" -DSCRIPT="$source/windows/installer.nsi" -DVERSION="$1" \
        -DPUBLISHER="$publisher" -DCOPYRIGHT_YEAR="$year" -DSTAGING="$PWD/$scratch/$folder" -DICONS="$icons" \
        -DOUTFILE="$PWD/$2" -P "$source/windows/cmake/make-installer.cmake"
}
# pack VERSION FOLDER: staging, record and log beside FOLDER (absolute), not in the build's own.
pack() {
    mkdir -p "$2"
    "$CPACK" --config mingw/CPackConfig.cmake -D CPACK_PACKAGE_VERSION="$1" \
        -D CPACK_PACKAGE_FILE_NAME="planimetro-pari-$1-win64" -D CPACK_PLANIMETRO_PARI_PACKAGE_DIR="$2" \
        -D CPACK_PLANIMETRO_PARI_RECORD="$2.record" -D CPACK_PACKAGE_DIRECTORY="$2.cpack" >"$2-$1.log"
}
# installed_files FOLDER: with times, so that a reinstall of the same bytes still shows.
installed_files() {
    (cd "$1" && find . -type f -printf '%P %T@ ' -exec md5sum {} \; | LC_ALL=C sort)
}
# expect_uninstalled [FOLDER]: the folder may stay for the user's files; given FOLDER, it may not.
expect_uninstalled() {
    [ ! -e "$(unix_menu)" ] || { echo "the uninstaller left $(unix_menu)" >&2; exit 1; }
    [ -z "${1:-}" ] || [ ! -e "$1" ] || { echo "the uninstaller left $1" >&2; exit 1; }
    if wine_reg query "$uninstall_key" >/dev/null 2>&1; then
        echo "the uninstall entry is still there" >&2
        exit 1
    fi
}
# on_a_screen: an Xvfb of the check's own, gone with it (finish). Beside other servers Xvfb can
# die before it writes its display number, so it is started up to three times.
xvfb=''
on_a_screen() {
    local attempt number=''
    for attempt in 1 2 3; do
        rm -f "$scratch/display"
        mkfifo "$scratch/display"
        Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
        xvfb=$!
        read -r -t 30 number <"$scratch/display" && break
        echo "Xvfb did not start (attempt $attempt): $(cat "$scratch/xvfb.log")" >&2
        kill "$xvfb" 2>/dev/null || true
    done
    [ -n "$number" ] || { echo "no screen for the check: Xvfb did not start three times" >&2; exit 1; }
    export DISPLAY=:$number
}
# open_pari PROGRAM: pari held open at its question, so that its file is in use.
open_pari() {
    coproc waiting { "$WINE" "$1" 2>/dev/null; }
    local greeting
    read -r -t 60 -u "${waiting[0]}" greeting
    expect "pari's first line" "questo programma determina se il numero" "${greeting%$'\r'}"
}
close_pari() {
    echo 4 >&"${waiting[1]}"
    # shellcheck disable=SC2154 # the coprocess's PID, which bash sets
    local output=${waiting[0]} pari=$waiting_PID
    # shellcheck disable=SC1083,SC2093 # closes the coprocess's input, held in the array
    exec {waiting[1]}>&-
    cat <&"$output" >/dev/null
    wait "$pari" || true
}
# run_entry NAME: the entry's command line handed to Windows as one string, unsplit, as the
# installed-apps settings and deployment tools run it.
run_entry() {
    local line
    line=$(registry_value "$1")
    [ -n "$line" ] || { echo "the uninstall entry has no $1" >&2; return 1; }
    "$WINE" "$COMMAND_LINE" "$line" 2>/dev/null
}
# registry_value NAME: by reg export, in UTF-16; reg query writes the console's code page.
registry_value() {
    wine_reg export "$uninstall_key" "$PWD/$scratch/entry.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$scratch/entry.reg" | tr -d '\r' | sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" |
        sed 's/\\\(.\)/\1/g'
}

# The fields of a shortcut that lnkinfo shows, then its window state (1 normal, 3 maximised,
# 7 minimised), read from the header at byte 60 because lnkinfo shows 0 whatever it is.
lnk_fields() {
    lnkinfo "$1" | sed -n 's/^\t\(Icon index\|Local path\|Description\|Working directory\|Command line arguments\|Icon location\)\t*: \{0,1\}/\1=/p'
    echo "Window=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')"
}

version_information() { "$PYTHON" "$checks/lib/pe.py" version-information "$1"; }
link_time() { "$PYTHON" "$checks/lib/pe.py" link-time "$1"; }
# expected_version_information BLOCK WHAT NAME FILE: windres and NSIS write BLOCK in other cases.
expected_version_information() {
    local at=$1
    printf '%s\n' "file $version.0, product $version.0, type 1" "$at/CompanyName=$publisher" \
        "$at/FileDescription=${description[$2]}" "$at/FileVersion=$version" "$at/InternalName=$3" \
        "$at/LegalCopyright=Copyright © $year $publisher" "$at/OriginalFilename=$4" \
        "$at/ProductName=planimetro e pari" "$at/ProductVersion=$version" "Translation=0x0410 0x04e4"
}
# icon_images ICO|EXE: size and digest of each image, so a .ico and a program's icon compare.
icon_images() {
    local dir
    dir=$(mktemp -d "$PWD/$scratch/icon.XXXXXX")
    case $1 in
    *.ico) cp "$1" "$dir/icon.ico" ;;
    *) wrestool -x --type=14 "$1" >"$dir/icon.ico" ;;
    esac
    icotool -x -o "$dir" "$dir/icon.ico"
    for image in "$dir"/*.png; do
        echo "${image##*_} $(md5sum <"$image" | cut -d ' ' -f 1)"
    done
}
icons=$source/windows/icons
