# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The names it sets are the checks' that source it.
# shellcheck disable=SC2034
# What the Windows packages' checks share, sourced by each: a check is `bash NAME.sh`, run by CTest
# once cpack has made the packages, in the build folder that holds them, with the project's
# VERSION and the tools where a check needs them: WINE, WINESERVER, PYTHON (with pefile),
# WINDRES, MAKENSIS, CMAKE, CPACK, WINDOW_TEXTS, which reads a Windows dialog's texts and
# clicks its buttons, COMMAND_LINE, which runs a Windows command line as it stands,
# DIALOGUE_TESTS, the dialogue tables, OSSLSIGNCODE and OPENSSL; SIGNED is 1 when the build
# signs its packages, else empty. windows/CMakeLists.txt lists the checks
# and the fixtures they share. Each check's scratch folder is package-checks/NAME; its Wine
# prefix, a copy of the run's template, is in it or in its fixture's folder (wine_prefix).
set -Eeuo pipefail
checks=$(dirname "${BASH_SOURCE[0]}")/..
# shellcheck source=../../../tools/expect.sh
. "$checks/../../tools/expect.sh"
check=$(basename "$0" .sh)
# A command that fails where no helper says why (a helper's return has said it) still names
# itself.
# shellcheck disable=SC2154 # failed is set in the trap itself
trap 'failed=$?; [[ $BASH_COMMAND == return* ]] || echo "$check: failed (status $failed) at line $LINENO: $BASH_COMMAND" >&2' ERR
# shellcheck disable=SC2153 # VERSION is CTest's, in the environment
version=$VERSION
scratch=package-checks/$check
rm -rf "$scratch"
mkdir -p "$scratch"
# What became of the check, and of a prefix in its folder, for wine_prefixes_removed.sh, beside
# the folder: running until it ends, then passed or failed.
echo running >"$scratch.outcome"

zip=planimetro-pari-$version-win64.zip folder=planimetro-pari-$version-win64
setup=planimetro-pari-$version-win64-setup.exe msi=planimetro-pari-$version-win64.msi
source=$(cd "$checks/../.." && pwd)
# What Windows shows of the programs, as product/product.txt has it: their publisher, who holds
# the copyright, since when, and what each one does.
product() { sed -n "s/^$1=//p" "$source/product/product.txt"; }
year=$(product year) publisher=$(product holder.it) suite=$(product suite)
declare -A description=([planimetro]="$(product planimetro.description.it)"
    [pari]="$(product pari.description.it)" [setup]="Installazione di $suite"
    [disinstalla]="Disinstallazione di $suite")

# wine_prefix [FIXTURE]: Wine in a prefix of this check's own, or in FIXTURE's, which one check
# makes and others look at after it; kept quiet, and out of the desktop's menus.
wine_prefix() {
    export WINEPREFIX=$PWD/package-checks/${1:-$check}/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
}
# The prefix that every check's is a copy of, made once for the run by wineboot
# (wine_template.sh), and the digest of it made then (prefix_digest).
template=$PWD/package-checks/template/wine
template_digest=$PWD/package-checks/template/digest
# What Wine only reads in a prefix, which a copy links: the Windows programs, libraries and
# their data, some 690 MB. The rest, a few MB, is copied, the registry above all: Wine's server
# writes a registry file that has more than one link into the file itself, so as to keep the
# links (one with a single link it writes anew and renames over it), and so, linked, every check
# would change the template's registry, and every other check's (wine_template_unchanged.sh
# tells). The other files copied are text files that a Windows program may rewrite in place
# (win.ini) and the prefix's own notes.
read_only='.*\.\(dll\|exe\|drv\|sys\|ocx\|acm\|cpl\|tlb\|nls\|com\|ax\|ds\|msstyles\)'
# copy_prefix FROM TO: TO a prefix of its own, as FROM is, in a moment and in little room: where
# the file system can (Btrfs, XFS), a copy whose blocks are FROM's until one of them writes
# them; elsewhere links to FROM's files that Wine only reads (read_only) and copies of the rest.
# The copy's file "wineserver" names a folder of its own: there Debian's Wine keeps the name of
# the prefix's folder under /tmp that holds its server's socket, in a folder named by the
# prefix's inode. The template's, kept, would be every copy's, and a copy whose inode is that of
# a prefix just removed would reach that prefix's server as it ends: "wine client error:0:
# recvmsg: Connection reset by peer", a Wine program failed at its start. Made here, and not by
# the copy's first Wine program, it is one even where two start together. Its name goes into
# package-checks/sockets, where wine_prefixes_removed.sh finds the folders left behind.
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
# remove_prefix PREFIX: PREFIX, with its server's folder under /tmp (see copy_prefix).
remove_prefix() {
    local sockets
    sockets=$(cat "$1/wineserver" 2>/dev/null) || true
    rm -rf "$1"
    [[ ! $sockets =~ ^wine-[A-Za-z0-9]+$ ]] || rm -rf "${TMPDIR:-/tmp}/$sockets"
}
# prefix_digest PREFIX: each file of PREFIX, one a line, with its mode, size, time and the digest
# of its bytes, then each link and what it names.
prefix_digest() {
    local files=$PWD/$scratch/digest-files
    (
        cd "$1"
        find . -type f -print0 | LC_ALL=C sort -z >"$files"
        paste <(xargs -0 stat --printf '%n\t%a %s %.9Y\n' <"$files") <(xargs -0 md5sum <"$files" | cut -d ' ' -f 1)
        find . -type l -printf '%p -> %l\n' | LC_ALL=C sort
    )
}
# fresh_wine_prefix: the prefix of wine_prefix made anew, a copy of the template. A fixture's
# has the outcome of the check that made it until a check takes it down.
made_here=''
fresh_wine_prefix() {
    [ -f "$template_digest" ] || { echo "no Wine prefix to copy: $check needs the fixture wine_template (WINE in windows/CMakeLists.txt)" >&2; exit 1; }
    copy_prefix "$template" "$WINEPREFIX"
    made_here=1
    echo running >"${WINEPREFIX%/*}.outcome"
}
# takes_down_the_prefix: this check, the last of its fixture's, removes the fixture's prefix when
# it passes, and keeps it when it fails, as a check does its own.
takes_down=''
takes_down_the_prefix() {
    takes_down=1
    echo running >"${WINEPREFIX%/*}.outcome"
}
# When the check ends: its prefix, and the rest of its scratch, go if it passed; if it failed they
# stay for a look, and of a fixture's prefix, which the next checks go on with, a copy as this
# check left it. A fixture's prefix that the check made, or takes down, has this check's outcome.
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
# Every Windows program that the checks start themselves is started again where Wine could not
# start it (wine-starts.sh, which runs the loader that CTest names).
# Each Windows program that ends with a status other than 0 leaves it, with the start of its
# standard error, in wine-starts.log, which a failed check shows (finish).
export WINE_LOADER=$WINE WINE_STARTS_LOG=$PWD/$scratch/wine-starts.log
WINE=$checks/lib/wine-starts.sh
# wine_reg ARGUMENT…: Wine's reg with ARGUMENT…, which only reads the registry, so run again
# where it fails (WINE_READS in wine-starts.sh).
wine_reg() { WINE_READS=1 "$WINE" reg "$@"; }
# dialogue_tables PLANIMETRO PARI: the dialogue tables against those Windows executables, run by
# Wine's loader itself: the tables run a case again where Wine failed.
dialogue_tables() { PLANIMETRO=$1 PARI=$2 EMULATOR=$WINE_LOADER "$DIALOGUE_TESTS"; }
installed="C:\\Program Files\\planimetro-pari"
unix_installed() { echo "$WINEPREFIX/drive_c/Program Files/planimetro-pari"; }
unix_menu() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/planimetro e pari"; }
# The entries of the installer's Start-menu folder, as ls lists them.
installer_menu=$'LEGGIMI.lnk\nPari.lnk\nPlanimetro.lnk'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari'
# The installer's switch for a silent install, as the docs give it: the checks install by it.
silent=$("$source/tools/doc-blocks" get docs/windows.md installer-silent | sed -n 's/^[^ ]*-setup\.exe \(\/[^ ]*\)$/\1/p')
# install_fresh [SETUP [OPTION…]]: a new prefix, and the installer run silently in it, waiting for
# all that it started.
install_fresh() {
    fresh_wine_prefix
    "$WINE" "${1:-$setup}" "$silent" "${@:2}" 2>/dev/null
    "$WINESERVER" -w
}
# make_installer VERSION SETUP: the installer of VERSION, made of the zip's files, written to
# SETUP; raised is the version after this one.
raised=${version%.*}.$((${version##*.} + 1))
make_installer() {
    [ -d "$scratch/$folder" ] || unzip -q "$zip" -d "$scratch"
    "$CMAKE" -DMAKENSIS="$MAKENSIS" -DSCRIPT="$source/windows/installer.nsi" -DVERSION="$1" \
        -DPUBLISHER="$publisher" -DCOPYRIGHT_YEAR="$year" -DSTAGING="$PWD/$scratch/$folder" -DICONS="$icons" \
        -DOUTFILE="$PWD/$2" -P "$source/windows/cmake/make-installer.cmake"
}
# pack VERSION FOLDER: cpack of this build, told it is VERSION, its packages written to FOLDER
# (an absolute path); what it stages and records, and its log, go beside FOLDER.
pack() {
    mkdir -p "$2"
    "$CPACK" --config mingw/CPackConfig.cmake -D CPACK_PACKAGE_VERSION="$1" \
        -D CPACK_PACKAGE_FILE_NAME="planimetro-pari-$1-win64" -D CPACK_PLANIMETRO_PARI_PACKAGE_DIR="$2" \
        -D CPACK_PLANIMETRO_PARI_RECORD="$2.record" -D CPACK_PACKAGE_DIRECTORY="$2.cpack" >"$2-$1.log"
}
# installed_files FOLDER: each file in FOLDER (a Unix path) with its digest and its time, which
# an install that replaces it changes, one a line.
installed_files() {
    (cd "$1" && find . -type f -printf '%P %T@ ' -exec md5sum {} \; | LC_ALL=C sort)
}
# expect_uninstalled [FOLDER]: nothing of the installation is left but the folder, if the
# user's files are in it; with FOLDER (a Unix path), not even that.
expect_uninstalled() {
    [ ! -e "$(unix_menu)" ] || { echo "the uninstaller left $(unix_menu)" >&2; exit 1; }
    [ -z "${1:-}" ] || [ ! -e "$1" ] || { echo "the uninstaller left $1" >&2; exit 1; }
    if wine_reg query "$uninstall_key" >/dev/null 2>&1; then
        echo "the uninstall entry is still there" >&2
        exit 1
    fi
}
# on_a_screen: a screen of Xvfb's for this check, DISPLAY; it goes, and Wine's server with it,
# when the check ends (finish). Xvfb takes a free display and writes its number. Beside other
# servers it has died before writing it, once, in a root of its own: then it starts again, and
# its log is kept for the failure's report.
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
# open_pari PROGRAM: PROGRAM, the installed pari.exe, started beside the check and waiting for
# its number once its first line has come; close_pari answers it and waits for its end.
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
# run_entry NAME: the uninstall entry's command line NAME (UninstallString, QuietUninstallString)
# run as Windows' installed-apps settings and deployment tools run it, and waited for; its
# status is the command's.
run_entry() {
    local line
    line=$(registry_value "$1")
    [ -n "$line" ] || { echo "the uninstall entry has no $1" >&2; return 1; }
    "$WINE" "$COMMAND_LINE" "$line" 2>/dev/null
}
# registry_value NAME: the string NAME of the uninstall entry, as reg export writes it, in
# UTF-16 (reg query writes the console's code page), without its quotes and escapes.
registry_value() {
    wine_reg export "$uninstall_key" "$PWD/$scratch/entry.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$scratch/entry.reg" | tr -d '\r' | sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" |
        sed 's/\\\(.\)/\1/g'
}

# The fields of a Windows shortcut (.lnk) that lnkinfo shows, one a line, in its order: the
# icon's index, the target, the comment, the working folder, the arguments and the icon; then
# the window it opens, 1 for a normal one (3 maximised, 7 minimised), which lnkinfo shows as 0
# whatever it is: the header's number at byte 60.
lnk_fields() {
    lnkinfo "$1" | sed -n 's/^\t\(Icon index\|Local path\|Description\|Working directory\|Command line arguments\|Icon location\)\t*: \{0,1\}/\1=/p'
    echo "Window=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')"
}

# What a Windows executable says of itself, and the time its link wrote into it (pe.py).
version_information() { "$PYTHON" "$checks/lib/pe.py" version-information "$1"; }
link_time() { "$PYTHON" "$checks/lib/pe.py" link-time "$1"; }
# expected_version_information BLOCK WHAT NAME FILE: the version information of the program
# NAME.exe, of the installer or of the uninstaller, as version_information writes it, in the
# Italian BLOCK.
expected_version_information() {
    local at=$1
    printf '%s\n' "file $version.0, product $version.0, type 1" "$at/CompanyName=$publisher" \
        "$at/FileDescription=${description[$2]}" "$at/FileVersion=$version" "$at/InternalName=$3" \
        "$at/LegalCopyright=Copyright © $year $publisher" "$at/OriginalFilename=$4" \
        "$at/ProductName=planimetro e pari" "$at/ProductVersion=$version" "Translation=0x0410 0x04e4"
}
# The images of an icon, of a .ico or of a program's icon group, one a line: size and digest.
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

