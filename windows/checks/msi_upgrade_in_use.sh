#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' upgrade line (/qn /norestart) over an open pari ends with 0, or 3010 where the file in
# use is replaced at the next restart, as the docs say; after it the later version is installed.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix
upgrade=$("$source/tools/doc-blocks.sh" get docs/windows.md msi-install | grep '^msiexec /i .*/norestart')
[ -n "$upgrade" ] || { echo "the docs give IT no msiexec /i line with /norestart" >&2; exit 1; }
"$source/tools/doc-blocks.sh" get docs/windows.md statuses | grep -q '^# 3010 ' ||
    { echo "the docs do not say what status 3010 means" >&2; exit 1; }
msi_install_fresh "$msi"
make_msi "$raised" "$PWD/$scratch/planimetro-pari-$raised-win64.msi"
raised_code=$(property "$scratch/planimetro-pari-$raised-win64.msi" ProductCode)
open_pari "$installed\\pari.exe"
read -ra words <<<"${upgrade//VERSION/$raised}"
# Not run_msiexec: the open pari would keep wineserver -w waiting.
status=0
(cd "$scratch" && "$WINE" "${words[@]}" 2>/dev/null) || status=$?
case $status in
    0 | "$(wine_status 3010)") ;;
    *) echo "\"$upgrade\" over an open pari: status $status, neither 0 nor 3010" >&2; exit 1 ;;
esac
echo "\"$upgrade\" over an open pari: status $status"
close_pari
# Wine's restart does what Windows Installer left for the next boot.
[ "$status" = 0 ] || "$WINE" wineboot --restart 2>/dev/null
"$WINESERVER" -w
expect "the uninstall entries after the upgrade over an open pari" "$raised_code" "$(entries)"
expect "the version after the upgrade over an open pari" "$raised" "$(entry_value "$raised_code" DisplayVersion)"
[ -e "$(unix_installed)/pari.exe" ] || { echo "no pari.exe after the upgrade over an open pari" >&2; exit 1; }
"$WINESERVER" -k || true
