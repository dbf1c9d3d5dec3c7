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
# and the fixtures they share. Each check's scratch folder is package-checks/NAME.
set -Eeuo pipefail
checks=$(dirname "${BASH_SOURCE[0]}")
. "$checks/../../tests/expect.sh"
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

# Wine in a prefix of this check's own, kept quiet, and out of the desktop's menus.
wine_prefix() {
    export WINEPREFIX=$PWD/package-checks/${1:-$check}/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
}
# dialogue_tables PLANIMETRO PARI: the dialogue tables against those Windows executables.
dialogue_tables() { PLANIMETRO=$1 PARI=$2 EMULATOR=$WINE "$DIALOGUE_TESTS"; }
installed="C:\\Program Files\\planimetro-pari"
unix_installed() { echo "$WINEPREFIX/drive_c/Program Files/planimetro-pari"; }
unix_menu() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/planimetro e pari"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari'
# The installer's switch for a silent install, as the README gives it: the checks install by it.
silent=$(sed -n 's/.*-setup\.exe` (`\(\/[^`]*\)` is silent).*/\1/p' "$source/README.md")
# install_fresh [SETUP [OPTION…]]: a new prefix, and the installer run silently in it, waiting for
# all that it started.
install_fresh() {
    rm -rf "$WINEPREFIX"
    mkdir -p "${WINEPREFIX%/*}"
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
        -DOUTFILE="$PWD/$2" -P "$source/windows/cmake/windows-installer.cmake"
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
    if "$WINE" reg query "$uninstall_key" >/dev/null 2>&1; then
        echo "the uninstall entry is still there" >&2
        exit 1
    fi
}
# fresh_wine_prefix: this check's Wine prefix made anew, before anything runs in it: two Wine
# programs started together in a new prefix both start its server, and one of them ends at once
# ("wine: chdir to /tmp/…/server-…: No such file or directory"). Beside other checks wineboot
# has also failed alone, once in two dozen runs ("could not load kernel32.dll, status
# c0000135"): then the prefix is made again.
fresh_wine_prefix() {
    local attempt
    for attempt in 1 2 3; do
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        if "$WINE" wineboot.exe --init </dev/null >"$scratch/wineboot.log" 2>&1; then
            "$WINESERVER" -w
            return
        fi
        echo "wineboot could not make the Wine prefix (attempt $attempt): $(cat "$scratch/wineboot.log")" >&2
        "$WINESERVER" -k 2>/dev/null || true
    done
    exit 1
}
# on_a_screen: a screen of Xvfb's for this check, DISPLAY; it goes, and Wine's server with it,
# when the check ends. Xvfb takes a free display and writes its number. Beside other servers it
# has died before writing it, once, in a root of its own: then it starts again, and its log is
# kept for the failure's report.
on_a_screen() {
    local attempt number=''
    xvfb=''
    trap 'kill "$xvfb" 2>/dev/null || true; "$WINESERVER" -k 2>/dev/null || true' EXIT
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
    "$WINE" reg export "$uninstall_key" "$PWD/$scratch/entry.reg" /y >/dev/null 2>&1 || return 0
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
version_information() { "$PYTHON" "$checks/pe.py" version-information "$1"; }
link_time() { "$PYTHON" "$checks/pe.py" link-time "$1"; }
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

