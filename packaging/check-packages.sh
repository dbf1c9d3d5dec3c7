#!/usr/bin/env bash
# The Windows packages' own tests, run by CTest once cpack has made them: check-packages.sh CHECK,
# in the build folder that holds the packages, with the project's VERSION, and the tools where a
# check needs them: WINE, WINESERVER, PYTHON (with pefile), WINDRES, MAKENSIS, CMAKE,
# WINDOW_TEXTS, which reads a Windows dialog's texts and clicks its buttons, and DIALOGUE_TESTS,
# the dialogue tables. Each CHECK stands alone, but for the installer's that look at the
# installation `installer_install` made.
set -Eeuo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tests/expect.sh"
check=$1
version=$VERSION
scratch=package-checks/$check
rm -rf "$scratch"
mkdir -p "$scratch"

zip=planimetro-pari-$version-win64.zip folder=planimetro-pari-$version-win64
setup=planimetro-pari-$version-win64-setup.exe
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What Windows shows of the programs: their publisher, the holder that the copyright text names,
# and what each one does.
holder=$(sed -n 's/^Copyright \([0-9]*\) /\1 /p' "$source/packaging/copyright.it")
year=${holder%% *} publisher=${holder#* }
declare -A description=([planimetro]="Calcola l'area di un quadrato o di un triangolo"
    [pari]="Dice se un numero intero è pari o dispari" [setup]="Installazione di planimetro e pari"
    [disinstalla]="Disinstallazione di planimetro e pari")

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
# install_fresh [SETUP [OPTION…]]: a new prefix, and the installer run silently in it, waiting for
# all that it started.
install_fresh() {
    rm -rf "$WINEPREFIX"
    mkdir -p "${WINEPREFIX%/*}"
    "$WINE" "${1:-$setup}" /S "${@:2}" 2>/dev/null
    "$WINESERVER" -w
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
    local output=${waiting[0]} pari=$waiting_PID
    exec {waiting[1]}>&-
    cat <&"$output" >/dev/null
    wait "$pari" || true
}
# registry_value NAME: the value NAME of the uninstall entry.
registry_value() {
    "$WINE" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

# The fields of a Windows shortcut (.lnk) that lnkinfo shows, one a line, in its order: the
# icon's index, the target, the comment, the working folder, the arguments and the icon.
lnk_fields() {
    lnkinfo "$1" | sed -n 's/^\t\(Icon index\|Local path\|Description\|Working directory\|Command line arguments\|Icon location\)\t*: \{0,1\}/\1=/p'
}

# What a Windows executable says of itself, one value a line: its fixed version information
# (versions and file type), and the strings of each block and the translation, as pefile
# reads them.
version_information() {
    "$PYTHON" - "$1" <<'EOF'
import sys, pefile
pe = pefile.PE(sys.argv[1])
fixed = pe.VS_FIXEDFILEINFO[0]
def version(high, low): return f"{high >> 16}.{high & 0xffff}.{low >> 16}.{low & 0xffff}"
print(f"file {version(fixed.FileVersionMS, fixed.FileVersionLS)}, "
      f"product {version(fixed.ProductVersionMS, fixed.ProductVersionLS)}, type {fixed.FileType}")
for info in pe.FileInfo[0]:
    for table in getattr(info, "StringTable", []):
        for key, value in table.entries.items():
            print(f"{table.LangID.decode()}/{key.decode()}={value.decode()}")
    for var in getattr(info, "Var", []):
        for key, value in var.entry.items():
            print(f"{key.decode()}={value}")
EOF
}
# The time a Windows executable's link wrote into it, in seconds since 1970.
link_time() {
    "$PYTHON" -c 'import sys, pefile; print(pefile.PE(sys.argv[1], fast_load=True).FILE_HEADER.TimeDateStamp)' "$1"
}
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
icons=$source/packaging/icons

case $check in
folder)
    # The packages and nothing else that a user could take for one.
    expect "what the package folder holds" "$(printf '%s\n' "$setup" "$zip")" "$(find . -maxdepth 1 -type f \( -name '*.deb' -o \
        -name '*.zip' -o -name '*.exe' -o -name '*.json' \) ! -name compile_commands.json -printf '%f\n' | LC_ALL=C sort)"
    ;;
zip_contents)
    # One folder, named as the zip is, wherever it is extracted.
    unzip -q "$zip" -d "$scratch"
    expect "what the zip holds" "$folder" "$(ls "$scratch")"
    expect "files in the zip's folder" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$scratch/$folder")"
    unpacked=$scratch/$folder
    # For Notepad: UTF-8 behind a byte order mark, and CR LF lines.
    for text in LEGGIMI.txt copyright.txt; do
        expect "CR LF lines of $text" "$(wc -l <"$unpacked/$text")" "$(grep -c $'\r$' "$unpacked/$text")"
        expect "the byte order mark of $text" "efbbbf" "$(head -c 3 "$unpacked/$text" | od -An -tx1 | tr -d ' ')"
        iconv -f UTF-8 -t UTF-16 "$unpacked/$text" >/dev/null
    done
    # The copyright text in Italian, then in English.
    expect "copyright.txt" "$(printf '\xef\xbb\xbf'; cat "$source/packaging/copyright.it" "$source/packaging/copyright" | sed 's/$/\r/')" \
        "$(cat "$unpacked/copyright.txt")"
    tr -d '\r' <"$unpacked/LEGGIMI.txt" | sed '1s/^\xef\xbb\xbf//' >"$scratch/LEGGIMI.lf"
    # Accents are letters, not apostrophes, and cd changes the drive too, into the zip's folder.
    # A double-click leaves planimetro's area on the screen until a key, as it does pari's verdict.
    for words in "è pari o dispari" "finché non si preme un tasto, anche dopo l'area di planimetro" "Si può anche" \
        'cd /d "C:\Program Files\planimetro-pari"' "cd /d \"%USERPROFILE%\\Downloads\\$folder\"" \
        "L'archivio .zip contiene la cartella $folder"; do
        expect_in "LEGGIMI.txt" "$words" "$scratch/LEGGIMI.lf"
    done
    expect "apostrophes for accents in LEGGIMI.txt" "" "$(grep -E "(e|finche|puo|li)' " "$scratch/LEGGIMI.lf" || true)"
    # Each title as long as its underline.
    expect "titles and their underlines in LEGGIMI.txt" "" "$(awk '/^(=+|-+)$/ && length($0) != length(title) {
        print NR ": " length($0) " under " length(title) " characters" } { title = $0 }' "$scratch/LEGGIMI.lf")"
    expect "LEGGIMI.txt's title" "planimetro e pari $version - due programmi per la console di Windows" "$(head -n 1 "$scratch/LEGGIMI.lf")"
    # What a user acts on: the menu's numbers and the exit status, which the zipped programs'
    # dialogue tables hold them to (zip_pari).
    tr -s ' \n' '  ' <"$scratch/LEGGIMI.lf" >"$scratch/LEGGIMI.line"
    for statement in "Chiede la figura (1 per il quadrato, 2 per il triangolo)" \
        "Lo stato d'uscita è 0; è 1 solo se l'output non si può scrivere."; do
        expect_in "LEGGIMI.txt says" "$statement" "$scratch/LEGGIMI.line"
    done
    ;;
resources)
    # Explorer shows each program's icon and, in Properties, its details, in Italian.
    unzip -q "$zip" -d "$scratch"
    # windres writes the block's name as the resource script has it; NSIS, in lower case.
    for program in planimetro pari; do
        expect "the version information of $program.exe" \
            "$(expected_version_information 041004E4 "$program" "$program" "$program.exe")" \
            "$(version_information "$scratch/$folder/$program.exe")"
        expect "the icon of $program.exe" "$(icon_images "$icons/$program.ico")" "$(icon_images "$scratch/$folder/$program.exe")"
        expect "the languages of $program.exe's resources" 1040 \
            "$(wrestool -l "$scratch/$folder/$program.exe" | sed 's/.*--language=\([0-9]*\).*/\1/' | sort -u)"
        # The build's own program, before the package strips it: a release build's, with no
        # debugging information of its own and no time of its link.
        expect "the time in the link of bin/$program.exe" 0 "$(link_time "bin/$program.exe")"
        expect "debugging information on the project's sources in bin/$program.exe" 0 \
            "$(grep -caF "$source/" "bin/$program.exe" || true)"
    done
    expect "the version information of the installer" \
        "$(expected_version_information 041004e4 setup planimetro-pari-setup "$setup")" "$(version_information "$setup")"
    # The programs', the installer's and the uninstaller's icons: four pictures, each in the
    # sizes Windows asks for.
    for icon in planimetro pari installa disinstalla; do
        expect "the sizes of $icon.ico" "16x16x32.png 20x20x32.png 24x24x32.png 32x32x32.png 40x40x32.png 48x48x32.png 64x64x32.png 256x256x32.png" \
            "$(icon_images "$icons/$icon.ico" | cut -d ' ' -f 1 | xargs)"
    done
    expect "different icons" 4 "$(md5sum "$icons"/*.ico | cut -d ' ' -f 1 | sort -u | wc -l)"
    expect "the installer's icon" "$(icon_images "$icons/installa.ico")" "$(icon_images "$setup" 2>/dev/null)"
    # The installer writes under Program Files and HKLM: Windows must ask for administrator
    # rights. It is sharp on a display scaled up.
    wrestool -x --raw --type=24 "$setup" >"$scratch/manifest.xml"
    expect_in "the installer's manifest" 'level="requireAdministrator"' "$scratch/manifest.xml"
    expect_in "the installer's manifest" '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' "$scratch/manifest.xml"
    ;;
resources_build)
    # The resources' script reads the same in any code page windres is told (this windres reads
    # 850 as 1252, but UTF-8 tells them apart), and an edited icon rebuilds its program.
    for program in planimetro pari; do
        rc=$(find mingw -name "$program.rc")
        for code_page in 65001 1252; do
            "$WINDRES" -c "$code_page" -i "$rc" -O res -o "$scratch/$program-$code_page.res"
        done
        cmp "$scratch/$program-65001.res" "$scratch/$program-1252.res"
        target=$(dirname "${rc#mingw/}")/CMakeFiles/$program.dir
        if [ -e mingw/build.ninja ]; then
            expect_in "what $program's resources are made of" "$icons/$program.ico" \
                <(ninja -C mingw -t query "$target/$program.rc.res")
        else
            expect "what an edited $program.ico rebuilds" 1 "$(make -n -W "$icons/$program.ico" -C mingw \
                -f "$target/build.make" "$target/build" | grep -c "windres .*/$program\.rc ")"
        fi
    done
    ;;
zip_pari)
    # The zipped programs hold the dialogue tables, as the build's do: LEGGIMI.txt's menu
    # numbers and exit status among them.
    unzip -q "$zip" -d "$scratch"
    wine_prefix
    # The prefix made first, as Wine says so on standard error.
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot.exe --init </dev/null >/dev/null 2>&1
    dialogue_tables "$scratch/$folder/planimetro.exe" "$scratch/$folder/pari.exe"
    "$WINESERVER" -k || true
    ;;
installer_install)
    # The installer and the uninstaller's copy of itself may outlive the command: wait for all.
    wine_prefix installer
    install_fresh
    ;;
installer_files)
    wine_prefix installer
    expect "installed files" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
        "$(LC_ALL=C ls "$(unix_installed)")"
    unzip -q "$zip" -d "$scratch"
    for file in LEGGIMI.txt copyright.txt pari.exe planimetro.exe; do
        cmp "$scratch/$folder/$file" "$(unix_installed)/$file"
        # Dated at the install, which came after the installer was made, not at the build.
        [ "$(stat -c %Y "$(unix_installed)/$file")" -ge "$(stat -c %Y "$setup")" ] ||
            { echo "$file is dated $(date -r "$(unix_installed)/$file"), before the installer was made" >&2; exit 1; }
    done
    expect "the uninstaller's icon" "$(icon_images "$icons/disinstalla.ico")" "$(icon_images "$(unix_installed)/disinstalla.exe" 2>/dev/null)"
    expect "the version information of the uninstaller" \
        "$(expected_version_information 041004e4 disinstalla disinstalla disinstalla.exe)" \
        "$(version_information "$(unix_installed)/disinstalla.exe")"
    ;;
installer_shortcuts)
    wine_prefix installer
    expect "Start-menu entries" $'Pari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$(unix_menu)")"
    for program in planimetro pari; do
        name=${program^}
        expect "the $name shortcut" "Icon index=0
Local path=$installed\\$program.exe
Description=${description[$program]}
Working directory=$installed
Command line arguments=
Icon location=$installed\\$program.exe" "$(lnk_fields "$(unix_menu)/$name.lnk")"
    done
    ;;
installer_uninstall_entry)
    wine_prefix installer
    # The size, in KB, is that of the files in the folder.
    expect "the uninstall entry" "
HKEY_LOCAL_MACHINE\\${uninstall_key#HKLM\\}
    DisplayIcon    REG_SZ    $installed\\planimetro.exe
    DisplayName    REG_SZ    planimetro e pari
    DisplayVersion    REG_SZ    $version
    EstimatedSize    REG_DWORD    $(find "$(unix_installed)" -type f -printf '%s\n' | awk '{ size += $1 } END { printf "%#x", int(size / 1024) }')
    InstallLocation    REG_SZ    $installed
    NoModify    REG_DWORD    0x1
    NoRepair    REG_DWORD    0x1
    Publisher    REG_SZ    $publisher
    QuietUninstallString    REG_SZ    \"$installed\\disinstalla.exe\" /S
    Readme    REG_SZ    $installed\\LEGGIMI.txt
    UninstallString    REG_SZ    \"$installed\\disinstalla.exe\"" \
        "$("$WINE" reg query "$uninstall_key" 2>/dev/null | tr -d '\r')"
    ;;
installer_pari)
    # The installed programs hold the dialogue tables.
    wine_prefix installer
    dialogue_tables "$(unix_installed)/planimetro.exe" "$(unix_installed)/pari.exe"
    ;;
installer_uninstall)
    # The uninstaller removes all it made, and only that: a file of the user's stays.
    wine_prefix installer
    echo mine >"$(unix_installed)/appunti.txt"
    "$WINE" "$installed\\disinstalla.exe" /S 2>/dev/null
    "$WINESERVER" -w
    expect "what the uninstaller left in the program folder" appunti.txt "$(ls "$(unix_installed)")"
    expect_uninstalled
    "$WINESERVER" -k || true
    ;;
installer_in_use)
    # With pari open, waiting for its number, the uninstaller removes nothing and says so by
    # its status; once pari is closed, it removes everything. Run in place, as _?= does, the
    # status is the uninstaller's own; Windows hands _?= on whole only from a folder without
    # blanks.
    wine_prefix
    install_fresh "$setup" '/D=C:\Strumenti\planimetro-pari'
    tools=$WINEPREFIX/drive_c/Strumenti/planimetro-pari
    open_pari 'C:\Strumenti\planimetro-pari\pari.exe'
    status=0
    "$WINE" 'C:\Strumenti\planimetro-pari\disinstalla.exe' /S '_?=C:\Strumenti\planimetro-pari' 2>/dev/null || status=$?
    expect "the uninstaller's status with pari open" 2 "$status"
    expect "what was left with pari open" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
        "$(LC_ALL=C ls "$tools")"
    expect "Start-menu entries left with pari open" $'Pari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$(unix_menu)")"
    "$WINE" reg query "$uninstall_key" >/dev/null 2>&1 || { echo "the uninstall entry is gone" >&2; exit 1; }
    close_pari
    "$WINE" 'C:\Strumenti\planimetro-pari\disinstalla.exe' /S 2>/dev/null
    "$WINESERVER" -w
    expect_uninstalled "$tools"
    "$WINESERVER" -k || true
    ;;
installer_folders)
    # A returning user's folder: installed again, without /D=, the programs go where they
    # are; an installer of a later version replaces them there under the one entry, and keeps
    # a file of the user's; /D= still chooses another folder.
    wine_prefix
    install_fresh "$setup" '/D=C:\Strumenti\planimetro-pari'
    tools=$WINEPREFIX/drive_c/Strumenti/planimetro-pari
    echo mine >"$tools/appunti.txt"
    expect_installed_in() {
        expect "the folder of the uninstall entry" "$1" "$(registry_value InstallLocation)"
        expect "the entries for planimetro-pari" 1 \
            "$("$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | grep -c 'planimetro')"
        expect "the version of the uninstall entry" "$2" "$(registry_value DisplayVersion)"
    }
    "$WINE" "$setup" /S 2>/dev/null
    "$WINESERVER" -w
    expect_installed_in 'C:\Strumenti\planimetro-pari' "$version"
    [ ! -e "$(unix_installed)" ] || { echo "a second copy in $(unix_installed)" >&2; exit 1; }

    # The same files, made into the installer of the next version.
    raised=${version%.*}.$((${version##*.} + 1))
    unzip -q "$zip" -d "$scratch"
    "$CMAKE" -DMAKENSIS="$MAKENSIS" -DSCRIPT="$source/packaging/installer.nsi" -DVERSION="$raised" \
        -DPUBLISHER="$publisher" -DCOPYRIGHT_YEAR="$year" -DSTAGING="$PWD/$scratch/$folder" -DICONS="$icons" \
        -DOUTFILE="$PWD/$scratch/raised-setup.exe" -P "$source/cmake/windows-installer.cmake"
    "$WINE" "$scratch/raised-setup.exe" /S 2>/dev/null
    "$WINESERVER" -w
    expect_installed_in 'C:\Strumenti\planimetro-pari' "$raised"
    expect "the files after the upgrade" $'LEGGIMI.txt\nappunti.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
        "$(LC_ALL=C ls "$tools")"
    expect "the user's file after the upgrade" mine "$(cat "$tools/appunti.txt")"
    expect_in "the uninstaller after the upgrade" "041004e4/FileVersion=$raised" <(version_information "$tools/disinstalla.exe")

    "$WINE" "$scratch/raised-setup.exe" /S '/D=C:\Altrove' 2>/dev/null
    "$WINESERVER" -w
    expect_installed_in 'C:\Altrove' "$raised"
    [ -e "$WINEPREFIX/drive_c/Altrove/pari.exe" ] || { echo "nothing installed in C:\\Altrove" >&2; exit 1; }
    "$WINESERVER" -k || true
    ;;
installer_walk)
    # The installer and the uninstaller page by page, as a user clicks through them, on a
    # screen of their own: each page's texts and buttons, as Wine draws them.
    wine_prefix
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Xvfb takes a free display and writes its number. Beside other servers it has died before
    # writing it, once, in a root of its own: then it starts again, and its log is kept for the
    # failure's report.
    xvfb='' number=''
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
    [ -n "$number" ] || exit 1
    export DISPLAY=:$number
    # page WINDOW BUTTON TEXT…: waits until WINDOW shows every TEXT, then clicks BUTTON (- for none).
    page() {
        local window=$1 button=$2 text shown until=$((SECONDS + 120))
        while [ "$SECONDS" -lt "$until" ]; do
            shown=$("$WINE" "$WINDOW_TEXTS" "$window" 2>/dev/null | tr -d '&')
            for text in "${@:3}"; do
                grep -qxF -- "$text" <<<"$shown" || continue 2
            done
            # SCREENSHOTS=FOLDER keeps a picture of each page, for a person to look at.
            [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/$((++pages)).png"
            [ "$button" = - ] || "$WINE" "$WINDOW_TEXTS" "$window" "$button" 2>/dev/null
            return
        done
        import -window root "$scratch/screen.png" 2>/dev/null || true
        echo "the page of \"$window\" with $(printf '"%s" ' "${@:3}")never came; it shows (on $scratch/screen.png):" >&2
        echo "$shown" >&2
        exit 1
    }
    setup_title="Installazione di planimetro e pari $version" pages=0
    "$WINE" "$setup" >/dev/null 2>&1 &
    page "$setup_title" "Avanti >" "$setup_title" "Avanti >" \
        "Questa procedura installa nel computer planimetro e pari, due programmi per la console: planimetro calcola l'area di un quadrato o di un triangolo, pari dice se un numero intero è pari o dispari.\\n\\nPer proseguire, seleziona 'Avanti'."
    # The copyright is shown, not agreed to.
    page "$setup_title" "Avanti >" "Informazioni sul copyright" "Avanti >" \
        "Leggi che cosa è permesso prima di installare planimetro e pari $version." \
        "Nessuna licenza è ancora concessa: il testo dice che cosa è permesso."
    page "$setup_title" "Installa" "Selezione cartella installazione" "Installa" "$installed"
    page "$setup_title" "Chiudi" "Installazione completata" "Chiudi" "Apri LEGGIMI.txt" \
        "planimetro e pari sono stati installati: si aprono dal menu Start, nella cartella \"planimetro e pari\".\\n\\nPremi Chiudi per uscire."
    # The box left ticked opens LEGGIMI.txt in Notepad.
    until=$((SECONDS + 60))
    until xdotool search --onlyvisible --name '^LEGGIMI\.txt - ' >/dev/null; do
        [ "$SECONDS" -lt "$until" ] ||
            { echo "Notepad did not open LEGGIMI.txt; the screen shows: $(xdotool search --onlyvisible --name . getwindowname %@)" >&2; exit 1; }
        sleep 0.2
    done
    "$WINE" taskkill /im notepad.exe >/dev/null 2>&1
    "$WINESERVER" -w

    # With pari open, the uninstaller says so and waits; once pari is closed, Riprova goes on.
    open_pari "$installed\\pari.exe"
    uninstaller_title="Disinstallazione di planimetro e pari $version"
    "$WINE" "$installed\\disinstalla.exe" >/dev/null 2>&1 &
    page "$uninstaller_title" "Disinstalla" "Disinstalla il programma planimetro e pari $version." "Disinstalla" "$installed\\" \
        "planimetro e pari verranno disinstallati da questa cartella. Per avviare la disinstallazione, seleziona 'Disinstalla'."
    page "$uninstaller_title" - \
        "planimetro o pari è ancora aperto e non si può rimuovere.\\n\\nChiudi la sua finestra e premi Riprova, oppure premi Annulla: nulla sarà rimosso."
    [ -e "$(unix_installed)/planimetro.exe" ] || { echo "planimetro.exe went while pari was open" >&2; exit 1; }
    close_pari
    # IDRETRY, whatever language Wine's own buttons speak.
    "$WINE" "$WINDOW_TEXTS" "$uninstaller_title" "#4" 2>/dev/null
    page "$uninstaller_title" "Avanti >" "Disinstallazione completata" "Avanti >" \
        "planimetro e pari sono stati rimossi: l'elenco dice che cosa."
    page "$uninstaller_title" "Chiudi" "Disinstallazione completata" "Chiudi" \
        "planimetro e pari sono stati disinstallati dal computer.\\n\\nPremi Chiudi per uscire."
    "$WINESERVER" -w
    expect_uninstalled "$(unix_installed)"
    ;;
*)
    echo "check-packages.sh: no check $check" >&2
    exit 2
    ;;
esac
