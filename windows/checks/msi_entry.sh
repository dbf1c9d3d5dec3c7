#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI's uninstall entry, once, under its product code: name, version, publisher, folder,
# LEGGIMI.txt and icon, in Italian, removed by msiexec and neither changed nor repaired.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
code=$(property "$msi" ProductCode)
expect "the uninstall entries" "$code" "$(entries)"
fields=""
for field in DisplayName DisplayVersion Publisher InstallLocation ReadMe Language NoModify NoRepair UninstallString \
    WindowsInstaller; do
    fields+="$field=$(entry_value "$code" "$field")"$'\n'
done
expect "the uninstall entry" "DisplayName=planimetro e pari
DisplayVersion=$version
Publisher=$publisher
InstallLocation=$installed\\
ReadMe=$installed\\LEGGIMI.txt
Language=0x410
NoModify=0x1
NoRepair=0x1
UninstallString=MsiExec.exe /X$code
WindowsInstaller=0x1
" "$fields"
# Windows writes the icon as DisplayIcon; Wine keeps it only in the product's record.
icon=$(wine_reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(squished "$code")" /v ProductIcon 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p')
expect "the product's icon" "C:\\windows\\Installer\\$code\\planimetro.ico" "$icon"
expect "the product's icon's images" "$(icon_images "$icons/planimetro.ico")" "$(icon_images "$(to_unix "$icon")")"
