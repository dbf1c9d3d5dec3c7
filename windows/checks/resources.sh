#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each program's icon, and its details in Properties, in Italian, as Explorer shows them.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
unzip -q "$zip" -d "$scratch"
# windres writes the block's name as the resource script has it; NSIS, in lower case.
for program in planimetro pari; do
    expect "the version information of $program.exe" \
        "$(expected_version_information 041004E4 "$program" "$program" "$program.exe")" \
        "$(version_information "$scratch/$folder/$program.exe")"
    expect "the icon of $program.exe" "$(icon_images "$icons/$program.ico")" "$(icon_images "$scratch/$folder/$program.exe")"
    expect "the languages of $program.exe's resources" 1040 \
        "$(wrestool -l "$scratch/$folder/$program.exe" | sed 's/.*--language=\([0-9]*\).*/\1/' | sort -u)"
    # bin/ holds the program before the package strips it: a release build, with no debugging
    # information on our sources and no link time, which would make each build's bytes differ.
    expect "the time in the link of bin/$program.exe" 0 "$(link_time "bin/$program.exe")"
    expect "debugging information on the project's sources in bin/$program.exe" 0 \
        "$(grep -caF "$source/" "bin/$program.exe" || true)"
done
expect "the version information of the installer" \
    "$(expected_version_information 041004e4 setup planimetro-pari-setup "$setup")" "$(version_information "$setup")"
# Four icons, each in every size Windows asks for, sharp at 16 and 24 px: an edge inside a
# pixel would blur into half-transparent pixels.
for icon in planimetro pari installa disinstalla; do
    expect "the sizes of $icon.ico" "16x16x32.png 20x20x32.png 24x24x32.png 32x32x32.png 40x40x32.png 48x48x32.png 64x64x32.png 256x256x32.png" \
        "$(icon_images "$icons/$icon.ico" | cut -d ' ' -f 1 | xargs)"
    for size in 16 24; do
        expect "the half-transparent pixels of $icon.ico at $size px" "0 of $((size * size))" \
            "$("$PYTHON" "$checks/lib/pe.py" half-transparent "$icons/$icon.ico" "$size")"
    done
done
expect "different icons" 4 "$(md5sum "$icons"/*.ico | cut -d ' ' -f 1 | sort -u | wc -l)"
expect "the installer's icon" "$(icon_images "$icons/installa.ico")" "$(icon_images "$setup" 2>/dev/null)"
# The installer writes under Program Files and HKLM, so Windows must ask for administrator
# rights; dpiAware keeps it sharp on a display scaled up.
wrestool -x --raw --type=24 "$setup" >"$scratch/manifest.xml"
expect_in "the installer's manifest" 'level="requireAdministrator"' "$scratch/manifest.xml"
expect_in "the installer's manifest" '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' "$scratch/manifest.xml"
