#!/usr/bin/env bash
# The packages' own tests, run by CTest once cpack has made them: check-packages.sh CHECK, in the
# build folder that holds the packages, with the project's VERSION, the Debian architecture of
# its programs in ARCH, and the tools in WINE and WINESERVER where a check needs them. Each
# CHECK stands alone, but for the installer's, which need `installer_install` first.
set -Eeuo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tests/expect.sh"
check=$1
version=$VERSION
scratch=package-checks/$check
rm -rf "$scratch"
mkdir -p "$scratch"

# The one Debian package, whatever its architecture.
deb() {
    local debs=(planimetro-pari_"$version"_*.deb)
    expect "Debian packages made" 1 "${#debs[@]}"
    [ -e "${debs[0]}" ] || { echo "no Debian package in $PWD" >&2; return 1; }
    echo "${debs[0]}"
}
zip=planimetro-pari-$version-win64.zip
setup=planimetro-pari-$version-win64-setup.exe
# What Windows shows of the programs: their publisher, and what each one does.
publisher="Progetto planimetro-pari"
declare -A description=([planimetro]="Calcola l'area di un quadrato o di un triangolo"
    [pari]="Dice se un numero intero è pari o dispari" [setup]="Installazione di planimetro e pari")

# Wine in a prefix of this check's own, kept quiet, and out of the desktop's menus.
wine_prefix() {
    export WINEPREFIX=$PWD/package-checks/${1:-$check}/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
}
installed="C:\\Program Files\\planimetro-pari"
unix_installed() { echo "$WINEPREFIX/drive_c/Program Files/planimetro-pari"; }
unix_menu() { echo "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/planimetro e pari"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\planimetro-pari'

# The fields of a Windows shortcut (.lnk), one a line: its target from the link information, its
# arguments, working folder, icon and index, and comment.
lnk_fields() {
    perl -e '
        local $/; open(my $f, "<:raw", $ARGV[0]) or die "$ARGV[0]: $!\n"; my $b = <$f>;
        my ($flags, $icon) = (unpack("V", substr($b, 20, 4)), unpack("V", substr($b, 56, 4)));
        my $at = 76;
        $at += 2 + unpack("v", substr($b, $at, 2)) if $flags & 1;
        my $target = "";
        if ($flags & 2) {
            my $info = substr($b, $at, unpack("V", substr($b, $at, 4)));
            my ($base, $suffix) = unpack("V", substr($info, 16, 4)), unpack("V", substr($info, 24, 4));
            ($target) = unpack("Z*", substr($info, $base)) if unpack("V", substr($info, 8, 4)) & 1;
            $target .= (unpack("Z*", substr($info, $suffix)))[0] if $suffix;
            $at += length $info;
        }
        my %s;
        for my $field ([4, "comment"], [8, "relative"], [16, "folder"], [32, "arguments"], [64, "icon"]) {
            next unless $flags & $field->[0];
            my $n = unpack("v", substr($b, $at, 2));
            my $bytes = $flags & 128 ? 2 * $n : $n;
            my $text = substr($b, $at + 2, $bytes);
            $text = pack("U0U*", unpack("v*", $text)) if $flags & 128;
            $text =~ s/\0+$//;  # Wine counts the terminating NUL too
            $s{$field->[1]} = $text;
            $at += 2 + $bytes;
        }
        binmode STDOUT, ":utf8";
        print "target=$target\n";
        print "$_=", $s{$_} // "", "\n" for qw(arguments folder);
        print "icon=", $s{icon} // "", ",$icon\n";
        print "comment=", $s{comment} // "", "\n";
    ' "$1"
}

# The version information of a Windows program, one value a line: its path through the
# resource's blocks, and the value (the Translation's as hexadecimal words).
version_information() {
    wrestool -x --raw --type=16 "$1" | perl -e '
        local $/; my $b = <STDIN>;
        sub text { my $t = pack("U0U*", unpack("v*", $_[0])); $t =~ s/\0+$//; $t }
        sub walk {
            my ($at, $end, $path) = @_;
            while ($at + 6 <= $end) {
                my ($length, $value_length, $type) = unpack("vvv", substr($b, $at, 6));
                last unless $length;
                my $key_end = index($b, "\0\0", $at + 6);
                $key_end++ while ($key_end - $at) % 2;
                my $key = text(substr($b, $at + 6, $key_end - $at - 6));
                my $value_at = ($key_end + 2 + 3) & ~3;
                my $value_size = $type ? 2 * $value_length : $value_length;
                my $bytes = substr($b, $value_at, $value_size);
                my @d = unpack("V*", $bytes);
                my $value = $type ? text($bytes)
                    : $key eq "VS_VERSION_INFO" ? sprintf("file %d.%d.%d.%d, product %d.%d.%d.%d",
                        $d[2] >> 16, $d[2] & 0xffff, $d[3] >> 16, $d[3] & 0xffff,
                        $d[4] >> 16, $d[4] & 0xffff, $d[5] >> 16, $d[5] & 0xffff)
                    : join(" ", map { sprintf "%04x", $_ } unpack("v*", $bytes));
                print "$path$key=$value\n" if $value_length;
                walk(($value_at + $value_size + 3) & ~3, $at + $length, "$path$key/");
                $at = ($at + $length + 3) & ~3;
            }
        }
        binmode STDOUT, ":utf8";
        walk(0, length $b, "");'
}
# expected_version_information BLOCK WHAT NAME FILE: the version information of the program
# NAME.exe, or of the installer, as version_information writes it, in the Italian BLOCK.
expected_version_information() {
    local at="VS_VERSION_INFO/StringFileInfo/$1"
    printf '%s\n' "VS_VERSION_INFO=file $version.0, product $version.0" "$at/CompanyName=$publisher" \
        "$at/FileDescription=${description[$2]}" "$at/FileVersion=$version" "$at/InternalName=$3" \
        "$at/LegalCopyright=Copyright © 2026 $publisher" "$at/OriginalFilename=$4" \
        "$at/ProductName=planimetro e pari" "$at/ProductVersion=$version" "VS_VERSION_INFO/VarFileInfo/Translation=0410 04e4"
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
icons=$(dirname "${BASH_SOURCE[0]}")/icons

case $check in
folder)
    # The packages and nothing else that a user could take for one.
    expected=$(deb)
    [ "$WINDOWS_PACKAGES" = OFF ] || expected=$(printf '%s\n' "$setup" "$zip" "$expected")
    expect "what the package folder holds" "$expected" "$(find . -maxdepth 1 -type f \( -name '*.deb' -o \
        -name '*.zip' -o -name '*.exe' -o -name '*.json' \) ! -name compile_commands.json -printf '%f\n' | LC_ALL=C sort)"
    ;;
deb_contents)
    deb=$(deb)
    # The architecture, in the name too, is the compiler's.
    expect "the package's architecture" "$ARCH" "$(dpkg-deb --field "$deb" Architecture)"
    expect "the package's name" "planimetro-pari_${version}_$ARCH.deb" "$deb"
    expect "the package's files" "$(printf '%s\n' ./usr/bin/pari ./usr/bin/planimetro \
        ./usr/share/applications/pari.desktop ./usr/share/applications/planimetro.desktop \
        ./usr/share/doc/planimetro-pari/changelog.gz ./usr/share/doc/planimetro-pari/copyright \
        ./usr/share/icons/hicolor/scalable/apps/pari.svg ./usr/share/icons/hicolor/scalable/apps/planimetro.svg \
        ./usr/share/lintian/overrides/planimetro-pari \
        ./usr/share/man/it/man1/pari.1.gz ./usr/share/man/it/man1/planimetro.1.gz \
        ./usr/share/man/man1/pari.1.gz ./usr/share/man/man1/planimetro.1.gz)" \
        "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)"
    dpkg-deb -x "$deb" "$scratch"
    for program in planimetro pari; do
        file "$scratch/usr/bin/$program" | grep -q 'dynamically linked.*, stripped$' ||
            { echo "not a dynamically linked, stripped program: $(file "$scratch/usr/bin/$program")" >&2; exit 1; }
    done
    ;;
deb_lintian)
    # Every tag, down to the pedantic and the informational ones, fails the check; lintian will
    # not be quiet about root.
    expect "lintian -I --pedantic" "" \
        "$(lintian -I --pedantic "$(deb)" 2>&1 | grep -v '^running with root privileges' || true)"
    ;;
deb_dialogue)
    dpkg-deb -x "$(deb)" "$scratch"
    expect "dialogue of the packaged planimetro" "$(printf '%s\n' "Benvenuto" \
        "Questo proramma calcola l'area di figure geometriche" "Digita 1 se vuoi calcolare l'area di un quadrato" \
        "Digita 2 se vuoi calcolare l'area di un triangolo" "Inserisci base" "Inserisci altezza" \
        "L'area calcolata e':7.5")" "$(printf '2 3 5\n' | "$scratch/usr/bin/planimetro")"
    expect "verdict of the packaged pari" $'il numero inserito \xE8 dispari' \
        "$(printf '7\n' | "$scratch/usr/bin/pari" | sed -n 6p)"
    ;;
deb_menu_entries)
    dpkg-deb -x "$(deb)" "$scratch"
    # Each program's entry opens a terminal for it; the desktop shows the Italian texts in an
    # Italian session and the English ones elsewhere.
    applications=$scratch/usr/share/applications
    expect "desktop-file-validate" "" "$(desktop-file-validate "$applications"/*.desktop 2>&1)"
    expect "the Planimetro menu entry" "[Desktop Entry]
Type=Application
Name=Planimetro
GenericName=Area calculator
GenericName[it]=Calcolo di aree
Comment=Computes the area of a square or a triangle, in Italian
Comment[it]=${description[planimetro]}
Exec=planimetro
Icon=planimetro
Terminal=true
Categories=Education;Math;
Keywords=area;square;triangle;
Keywords[it]=area;quadrato;triangolo;" "$(cat "$applications/planimetro.desktop")"
    expect "the Pari menu entry" "[Desktop Entry]
Type=Application
Name=Pari
GenericName=Parity checker
GenericName[it]=Pari o dispari
Comment=Tells whether a whole number is even or odd, in Italian
Comment[it]=${description[pari]}
Exec=pari
Icon=pari
Terminal=true
Categories=Education;Math;
Keywords=even;odd;parity;
Keywords[it]=pari;dispari;" "$(cat "$applications/pari.desktop")"
    # The icons the entries name, in the theme every desktop falls back on.
    for program in planimetro pari; do
        cmp "$(dirname "${BASH_SOURCE[0]}")/icons/$program.svg" "$scratch/usr/share/icons/hicolor/scalable/apps/$program.svg"
    done
    ;;
deb_manual_pages)
    dpkg-deb -x "$(deb)" "$scratch"
    release_date=$(date --utc +%F --date="$(zcat "$scratch/usr/share/doc/planimetro-pari/changelog.gz" |
        sed -n 's/^ -- .*>  //p' | head -n 1)")
    # Each message stands whole on one line of the page, in quotes, at any width it fits in.
    messages_planimetro=("Inserisci lato" "Inserisci base" "Inserisci altezza" "L'area calcolata e':"
        "Hai sbagliato  a scrivere" "Premere un tasto per continuare . . ."
        "planimetro: errore di scrittura sull'output standard")
    messages_pari=("immetti il valore del primo numero" "[DEBUG] il valore della divisione tra interi di a/b vale"
        "il numero inserito è pari" "il numero inserito è dispari" "Premere un tasto per continuare . . ."
        "pari: errore di scrittura sull'output standard")
    for page in "$scratch"/usr/share/man/man1/*.1.gz "$scratch"/usr/share/man/it/man1/*.1.gz; do
        name=${page#"$scratch"}
        expect "man --warnings on $name" "" "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
        program=$(basename "$page" .1.gz)
        declare -n messages=messages_$program
        for width in 80 100; do
            LC_ALL=C.UTF-8 MANWIDTH=$width man -l "$page" 2>/dev/null >"$scratch/page.txt"
            for message in "${messages[@]}"; do
                expect_in "$name at $width columns" "“$message”" "$scratch/page.txt"
            done
        done
        unset -n messages
        if [ "$program" = pari ]; then
            expect_in "$name names the locale's variables" "LC_ALL, LC_CTYPE, LANG" "$scratch/page.txt"
        fi
        # The release the page is of, and the date of its changelog entry.
        expect "$name's heading" "$release_date \"planimetro-pari $version\"" \
            "$(zcat "$page" | sed -n 's/^\.TH [A-Z]* 1 \([^ ]* "[^"]*"\).*/\1/p')"
        # The example is a transcript of the packaged program: what it writes, piped, with the
        # answers typed after each question, and its è as the page shows it.
        LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | awk '
            /^(EXAMPLE|ESEMPIO)$/ { inside = 1; next }
            inside && /^[^ ]/ { exit }
            inside && /^ +\$ / { shown = 1 }
            shown && NF { sub(/^       /, ""); print }' >"$scratch/example.txt"
        expect "$name's example starts" "$ $program" "$(head -n 1 "$scratch/example.txt")"
        awk 'NR > 1 && asked { print > answers; asked = 0; next }
             NR > 1 { print > shown }
             /^(Digita 2 se vuoi calcolare l.area di un triangolo|Inserisci (lato|base|altezza)|immetti il valore del primo numero)$/ {
                 asked = 1 }' answers="$scratch/answers.txt" shown="$scratch/shown.txt" "$scratch/example.txt"
        expect "$name's example" "$(cat "$scratch/shown.txt")" \
            "$("$scratch/usr/bin/$program" <"$scratch/answers.txt" | iconv -f ISO-8859-1 -t UTF-8 | sed 's/ *$//')"
        # What a user acts on: the menu's numbers, the remainders, the exit status of each path.
        tr -s ' \n' '  ' <"$scratch/page.txt" >"$scratch/page-line.txt"
        declare -A statements=(
            [man1/planimetro]="1 for a square, 2 for a triangle.|0 on every path of the dialogue, a wrong choice included. 1 only when standard output cannot be written"
            [it/man1/planimetro]="1 per un quadrato, 2 per un triangolo.|0 in ogni percorso del dialogo, scelta sbagliata compresa. 1 solo quando lo standard output non si può scrivere"
            [man1/pari]="which keeps the sign of the number: 0, 1 or -1.|0 for every number. 1 only when standard output cannot be written"
            [it/man1/pari]="che ha il segno del numero: 0, 1 o -1.|0 per ogni numero. 1 solo quando lo standard output non si può scrivere")
        key=${name#/usr/share/man/}
        IFS='|' read -r -a said <<<"${statements[${key%.1.gz}]}"
        for statement in "${said[@]}"; do
            expect_in "$name says" "$statement" "$scratch/page-line.txt"
        done
        unset statements
    done
    # and the program does what they say.
    expect "choice 1" "Inserisci lato" "$(printf '1 4\n' | "$scratch/usr/bin/planimetro" | sed -n 5p)"
    expect "choice 2" "Inserisci base" "$(printf '2 3 5\n' | "$scratch/usr/bin/planimetro" | sed -n 5p)"
    for number in 0 7 -3; do
        printf '%s\n' "$number" | "$scratch/usr/bin/pari" >"$scratch/pari.txt"
        expect "remainder of $number" "$((number % 2))" "$(sed -n 5p "$scratch/pari.txt")"
    done
    for path in "1 4" "2 3 5" "3"; do
        status=0
        printf '%s\n' "$path" | "$scratch/usr/bin/planimetro" >/dev/null || status=$?
        expect "planimetro's status for $path" 0 "$status"
        status=0
        printf '%s\n' "$path" | "$scratch/usr/bin/planimetro" >/dev/full 2>/dev/null || status=$?
        expect "planimetro's status for $path to a full disk" 1 "$status"
    done
    status=0
    printf '7\n' | "$scratch/usr/bin/pari" >/dev/full 2>/dev/null || status=$?
    expect "pari's status to a full disk" 1 "$status"
    # The Italian pages say what they are written in, for man to read them right.
    for page in "$scratch"/usr/share/man/it/man1/*.1.gz; do
        expect_in "${page#"$scratch"}'s coding" "file encoding: 'UTF-8'" <(zcat "$page" | preconv -d 2>&1 >/dev/null)
    done
    ;;
zip_contents)
    unzip -q "$zip" -d "$scratch"
    expect "files in the zip" $'LEGGIMI.txt\ncopyright.txt\npari.exe\nplanimetro.exe' "$(LC_ALL=C ls "$scratch")"
    # For Notepad: UTF-8 behind a byte order mark, and CR LF lines.
    for text in LEGGIMI.txt copyright.txt; do
        expect "CR LF lines of $text" "$(wc -l <"$scratch/$text")" "$(grep -c $'\r$' "$scratch/$text")"
        expect "the byte order mark of $text" "efbbbf" "$(head -c 3 "$scratch/$text" | od -An -tx1 | tr -d ' ')"
        iconv -f UTF-8 -t UTF-16 "$scratch/$text" >/dev/null
    done
    # Accents are letters, not apostrophes, and cd changes the drive too.
    # A double-click leaves planimetro's area on the screen until a key, as it does pari's verdict.
    for words in "è pari o dispari" "finché non si preme un tasto, anche dopo l'area di planimetro" "Si può anche" \
        'cd /d "C:\Program Files\planimetro-pari"'; do
        expect_in "LEGGIMI.txt" "$words" "$scratch/LEGGIMI.txt"
    done
    expect "apostrophes for accents in LEGGIMI.txt" "" "$(grep -E "(e|finche|puo|li)' " "$scratch/LEGGIMI.txt" || true)"
    expect_in "copyright.txt" "Nessuna licenza è stata ancora concessa" "$scratch/copyright.txt"
    ;;
resources)
    # Explorer shows each program's icon and, in Properties, its details, in Italian.
    unzip -q "$zip" -d "$scratch"
    # windres writes the block's name as the resource script has it; NSIS, in lower case.
    for program in planimetro pari; do
        expect "the version information of $program.exe" \
            "$(expected_version_information 041004E4 "$program" "$program" "$program.exe")" \
            "$(version_information "$scratch/$program.exe")"
        expect "the icon of $program.exe" "$(icon_images "$icons/$program.ico")" "$(icon_images "$scratch/$program.exe")"
    done
    expect "the version information of the installer" \
        "$(expected_version_information 041004e4 setup planimetro-pari-setup "$setup")" "$(version_information "$setup")"
    expect "the icon sizes" "16x16x32.png 32x32x32.png 48x48x32.png 256x256x32.png" \
        "$(icon_images "$icons/planimetro.ico" | cut -d ' ' -f 1 | xargs)"
    expect "the installer's icon" "$(icon_images "$icons/planimetro.ico")" "$(icon_images "$setup")"
    # The installer writes under Program Files and HKLM: Windows must ask for administrator rights.
    wrestool -x --raw --type=24 "$setup" >"$scratch/manifest.xml"
    expect_in "the installer's manifest" 'level="requireAdministrator"' "$scratch/manifest.xml"
    ;;
zip_pari)
    unzip -q "$zip" pari.exe -d "$scratch"
    wine_prefix
    expect "verdict of the zipped pari.exe" $'il numero inserito \xE8 dispari\r' \
        "$(printf '7\n' | "$WINE" "$scratch/pari.exe" 2>/dev/null | sed -n 6p)"
    "$WINESERVER" -k || true
    ;;
installer_install)
    # The installer and the uninstaller's copy of itself may outlive the command: wait for all.
    wine_prefix installer
    rm -rf "$WINEPREFIX"
    mkdir -p "${WINEPREFIX%/*}"
    "$WINE" "$setup" /S 2>/dev/null
    "$WINESERVER" -w
    ;;
installer_files)
    wine_prefix installer
    expect "installed files" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
        "$(LC_ALL=C ls "$(unix_installed)")"
    unzip -q "$zip" -d "$scratch"
    for file in LEGGIMI.txt copyright.txt pari.exe planimetro.exe; do
        cmp "$scratch/$file" "$(unix_installed)/$file"
    done
    expect "the uninstaller's icon" "$(icon_images "$icons/planimetro.ico")" "$(icon_images "$(unix_installed)/disinstalla.exe")"
    ;;
installer_shortcuts)
    wine_prefix installer
    expect "Start-menu entries" $'Pari.lnk\nPlanimetro.lnk' "$(LC_ALL=C ls "$(unix_menu)")"
    expect "the Planimetro shortcut" "target=$installed\\planimetro.exe
arguments=
folder=$installed
icon=$installed\\planimetro.exe,0
comment=${description[planimetro]}" "$(lnk_fields "$(unix_menu)/Planimetro.lnk")"
    expect "the Pari shortcut" "target=$installed\\pari.exe
arguments=
folder=$installed
icon=$installed\\pari.exe,0
comment=${description[pari]}" "$(lnk_fields "$(unix_menu)/Pari.lnk")"
    ;;
installer_uninstall_entry)
    wine_prefix installer
    # The size changes with every build of the programs; the rest is fixed.
    expect "the uninstall entry" "
HKEY_LOCAL_MACHINE\\${uninstall_key#HKLM\\}
    DisplayIcon    REG_SZ    $installed\\planimetro.exe
    DisplayName    REG_SZ    planimetro e pari
    DisplayVersion    REG_SZ    $version
    EstimatedSize    REG_DWORD    SIZE
    InstallLocation    REG_SZ    $installed
    NoModify    REG_DWORD    0x1
    NoRepair    REG_DWORD    0x1
    Publisher    REG_SZ    $publisher
    QuietUninstallString    REG_SZ    \"$installed\\disinstalla.exe\" /S
    UninstallString    REG_SZ    \"$installed\\disinstalla.exe\"" \
        "$("$WINE" reg query "$uninstall_key" 2>/dev/null | tr -d '\r' |
            sed 's/\(EstimatedSize    REG_DWORD    \)0x[1-9a-f][0-9a-f]*$/\1SIZE/')"
    ;;
installer_pari)
    wine_prefix installer
    expect "verdict of the installed pari.exe" $'il numero inserito \xE8 pari\r' \
        "$(printf '4\n' | "$WINE" "$installed\\pari.exe" 2>/dev/null | sed -n 6p)"
    ;;
installer_uninstall)
    # The uninstaller removes all it made, and only that: a file of the user's stays.
    wine_prefix installer
    echo mine >"$(unix_installed)/appunti.txt"
    "$WINE" "$installed\\disinstalla.exe" /S 2>/dev/null
    "$WINESERVER" -w
    expect "what the uninstaller left in the program folder" appunti.txt "$(ls "$(unix_installed)")"
    [ ! -e "$(unix_menu)" ] || { echo "the uninstaller left $(unix_menu)" >&2; exit 1; }
    if "$WINE" reg query "$uninstall_key" >/dev/null 2>&1; then
        echo "the uninstall entry is still there" >&2
        exit 1
    fi
    "$WINESERVER" -k || true
    ;;
*)
    echo "check-packages.sh: no check $check" >&2
    exit 2
    ;;
esac
