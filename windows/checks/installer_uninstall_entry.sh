#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The uninstall entry that Add/Remove programs shows: name, version, publisher, icon, size and
# the uninstaller's commands.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix installer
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
    QuietUninstallString    REG_SZ    \"$installed\\disinstalla.exe\" /S _?=$installed
    Readme    REG_SZ    $installed\\LEGGIMI.txt
    UninstallString    REG_SZ    \"$installed\\disinstalla.exe\" _?=$installed" \
    "$(wine_reg query "$uninstall_key" 2>/dev/null | tr -d '\r')"
