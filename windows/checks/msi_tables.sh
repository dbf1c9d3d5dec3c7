#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI's tables as msiinfo reads them back: per machine, x64, Italian, named, versioned and
# dated as the other packages, with a package code made of its bytes; its files, entries, icon,
# upgrade rules, Italian refusals, and the UpgradeCode by which the installer finds it.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
table() { TZ=UTC "$MSIINFO" export "$msi" "$1" | tr -d '\r' | tail -n +4; }
upgrade_code=$(property "$msi" UpgradeCode)
# uuid5 NAME: the name-based UUID of NAME under the UpgradeCode, as CMake's string(UUID) makes it.
uuid5() { "$PYTHON" -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$upgrade_code" "$1"; }
package_code=$(table _SummaryInformation | sed -n 's/^9\t//p')
released=$(TZ=UTC date --date="@$RELEASE" '+%Y/%m/%d %H:%M:%S')
expect "the summary information" "1	1252
2	Database di installazione
3	planimetro e pari $version
4	$publisher
5	Installazione, planimetro, pari
6	Calcola l'area di un quadrato o di un triangolo; dice se un numero intero è pari o dispari
7	x64;1040
9	$package_code
12	$released
13	$released
14	500
15	2
18	msitools $("$WIXL" --version)
19	2" "$(table _SummaryInformation)"
# The package code is made of the bytes with a zero code in its place, before any signature, so
# a signed build's code is that of the same MSI made unsigned.
if [ -n "$SIGNED" ]; then
    UNSIGNED=1 make_msi "$version" "$PWD/$scratch/zeros.msi"
else
    cp "$msi" "$scratch/zeros.msi"
fi
printf 'PropertyId\tValue\r\ni2\tl255\r\n_SummaryInformation\tPropertyId\r\n9\t{00000000-0000-0000-0000-000000000000}\r\n' \
    >"$scratch/_SummaryInformation.idt"
"$MSIBUILD" "$scratch/zeros.msi" -i "$scratch/_SummaryInformation.idt"
expect "the package code" "$(uuid5 "PackageCode $(sha256sum <"$scratch/zeros.msi" | cut -d ' ' -f 1)")" "$package_code"

expect "the UpgradeCode that the installer looks for" \
    "$(sed -n "s/.*MsiEnumRelatedProductsW(w \"\({[0-9A-F-]*}\)\".*/\1/p" "$source/windows/installer.nsi")" "$upgrade_code"
expect "the properties" "ALLUSERS	1
ARPPRODUCTICON	planimetro.ico
ARPNOMODIFY	1
ARPNOREPAIR	1
REBOOT	ReallySuppress
Manufacturer	$publisher
ProductLanguage	1040
ProductCode	$(uuid5 "ProductCode $version")
ProductName	planimetro e pari
ProductVersion	$version
UpgradeCode	$upgrade_code
SecureCustomProperties	WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED" "$(table Property)"
expect "the folders" "MENUFOLDER	ProgramMenuFolder	planimetro e pari
INSTALLDIR	ProgramFiles64Folder	planimetro-pari
ProgramFiles64Folder	TARGETDIR	.
TARGETDIR		SourceDir
ProgramMenuFolder	TARGETDIR	." "$(table Directory)"
# Each component 64-bit (256); the last one's key a registry value (4).
expect "the components' folders and attributes" "MENUFOLDER MENUFOLDER 256
planimetro.exe INSTALLDIR 256
pari.exe INSTALLDIR 256
LEGGIMI.txt INSTALLDIR 256
copyright.txt INSTALLDIR 256
InstallLocation INSTALLDIR 260" "$(table Component | cut -f 1,3,4 | tr '\t' ' ')"
expect "the files" "planimetro.exe planimetro.exe
pari.exe pari.exe
LEGGIMI.txt LEGGIMI.txt
copyright.txt copyright.txt" "$(table File | cut -f 2,3 | tr '\t' ' ')"
# Not advertised: each entry's target is its file. No icon of the Icon table, and an empty
# ShowCmd, the normal window.
expect "the shortcuts" "Planimetro	MENUFOLDER	Planimetro	planimetro.exe	[#planimetro.exe]		Calcola l'area di un quadrato o di un triangolo					INSTALLDIR				
Pari	MENUFOLDER	Pari	pari.exe	[#pari.exe]		Dice se un numero intero è pari o dispari					INSTALLDIR				
LEGGIMI	MENUFOLDER	LEGGIMI	LEGGIMI.txt	[#LEGGIMI.txt]		Che cosa fanno planimetro e pari e come si usano					INSTALLDIR				" \
    "$(table Shortcut)"
expect "the menu folder's removal" "MENUFOLDER	MENUFOLDER		MENUFOLDER	2" "$(table RemoveFile)"
expect "the icon" "planimetro.ico	Icon.planimetro.ico" "$(table Icon)"
"$MSIINFO" extract "$msi" Icon.planimetro.ico >"$scratch/icon.ico"
cmp "$icons/planimetro.ico" "$scratch/icon.ico"
# A later version removes an earlier one (1: its features migrate); an earlier one is only
# detected (2), for the launch condition to refuse it.
expect "the upgrades" "$upgrade_code		$version		1		WIX_UPGRADE_DETECTED
$upgrade_code	$version			2		WIX_DOWNGRADE_DETECTED" "$(table Upgrade)"
expect "what the MSI looks for" "SetupInstalled	2	Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\planimetro-pari	InstallLocation	18
InstalledIn	2	Software\\planimetro-pari	InstallLocation	18" "$(table RegLocator)"
expect "the refusals" "NOT WIX_DOWNGRADE_DETECTED	Nel computer è già installata una versione più recente di planimetro e pari: questa non la sostituisce. Per installare questa versione, disinstalla prima quella da Impostazioni > App.
Installed OR NOT SETUP_INSTALLED	planimetro e pari sono già installati dal programma di installazione, in [SETUP_INSTALLED]: questo pacchetto non li installa una seconda volta. Disinstallali prima da Impostazioni > App, poi installa il pacchetto." \
    "$(table LaunchCondition)"
