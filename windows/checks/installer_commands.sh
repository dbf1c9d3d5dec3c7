#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# LEGGIMI.txt's install and uninstall commands, as a deployment tool and a cmd script run them,
# return only once done: in ten rounds of uninstall then install, each install finds a whole
# installation, which an uninstall still working behind it would spoil.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix
leggimi=$(unzip -p "$zip" "$folder/LEGGIMI.txt" | tr -d '\r')
install=$(sed -n 's/^    \(.*-setup\.exe .*\)/\1/p' <<<"$leggimi")
uninstall=$(sed -n 's/^    \(.*disinstalla\.exe.*\)/\1/p' <<<"$leggimi")
[ -n "$install" ] || { echo "LEGGIMI.txt gives no command that installs by the installer" >&2; exit 1; }
[ -n "$uninstall" ] || { echo "LEGGIMI.txt gives no command that uninstalls" >&2; exit 1; }
# run LINE: odd rounds as a deployment tool runs LINE, even ones from a cmd script, as IT does both.
run() {
    local status=0
    if ((round % 2)); then
        "$WINE" "$COMMAND_LINE" "$1" 2>/dev/null || status=$?
    else
        printf '@echo off\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$1" >"$scratch/commands.cmd"
        # Wine's cmd now and then, under load, cannot start the program it was to start, and
        # says so: that try is Wine's, not the command's, which fails every try where it fails.
        for try in 1 2 3; do
            status=0
            "$WINE" cmd /c "${scratch//\//\\}\\commands.cmd" >"$scratch/cmd.out" 2>&1 || status=$?
            cat "$scratch/cmd.out"
            if [ "$status" = 0 ] || ! grep -q '^Application could not be started' "$scratch/cmd.out"; then
                break
            fi
            echo "installer_commands: Wine's cmd could not start the line, try $try" >&2
        done
    fi
    expect "the status of \"$1\"$( ((round % 2)) || echo ' in a script')" 0 "$status"
}
expect_whole() {
    expect "installed files, round $1" $'LEGGIMI.txt\ncopyright.txt\ndisinstalla.exe\npari.exe\nplanimetro.exe' \
        "$(LC_ALL=C ls "$(unix_installed)" 2>/dev/null)"
    expect "Start-menu entries, round $1" "$installer_menu" "$(LC_ALL=C ls "$(unix_menu)" 2>/dev/null)"
    expect "the uninstall entry's folder, round $1" "$installed" "$(registry_value InstallLocation)"
}
fresh_wine_prefix
round=0
run "$install"
expect_whole 0
for round in 1 2 3 4 5 6 7 8 9 10; do
    run "$uninstall"
    expect_uninstalled "$(unix_installed)"
    run "$install"
    expect_whole "$round"
done
run "$uninstall"
expect_uninstalled "$(unix_installed)"
"$WINESERVER" -k || true
