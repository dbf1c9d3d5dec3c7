# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What common.sh, sourced before it, sets (source, msi, zip, publisher, icons) it uses.
# shellcheck disable=SC2154
# What the MSI's checks share, sourced after common.sh: msiexec under Wine, and where Windows
# Installer leaves what it installs.
wxs=$source/windows/planimetro-pari.wxs
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# Wine hands Unix only the low byte of a Windows exit status, such as 1603 or 1638.
wine_status() { echo $(($1 % 256)); }
# run_msiexec ARGUMENT…: what msiexec started may outlive it; wait for all.
run_msiexec() {
    local status=0
    "$WINE" msiexec "$@" 2>/dev/null || status=$?
    "$WINESERVER" -w
    return "$status"
}
msi_install_fresh() {
    fresh_wine_prefix
    local status=0
    run_msiexec /i "$1" /qn "${@:2}" || status=$?
    expect "msiexec /i $1 /qn ${*:2}: its status" 0 "$status"
}

property() { "$MSIINFO" export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
# A GUID as Windows Installer's registry keys spell it: the first three groups reversed, then
# the two digits of each later byte swapped.
squished() {
    local hex=${1//[\{\}-]/} out='' i
    for i in 7 6 5 4 3 2 1 0 11 10 9 8 15 14 13 12; do out+=${hex:i:1}; done
    for ((i = 16; i < 32; i += 2)); do out+=${hex:i+1:1}${hex:i:1}; done
    echo "$out"
}
to_unix() { local path=${1#[Cc]:\\}; echo "$WINEPREFIX/drive_c/${path//\\//}"; }
# ALLUSERS=1 makes Windows put ProgramMenuFolder in all users' menu, as the installer does;
# Wine's msiexec keeps the user's, so the folder is read from the registry.
msi_menu() {
    local programs
    programs=$(wine_reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Programs \
        2>/dev/null | tr -d '\r' | sed -n 's/^ *Programs *REG_SZ *//p')
    echo "$(to_unix "$programs")/planimetro e pari"
}
entry_value() {
    wine_reg query "$uninstall_root\\$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# entries: the installer's and the MSIs' uninstall entries alike, found by their name.
entries() {
    wine_reg query "$uninstall_root" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY_/ { key = $0 } /^ *DisplayName *REG_SZ *planimetro e pari$/ { sub(/.*\\/, "", key); print key }'
}
# expect_msi_gone CODE [FOLDER]: Windows Installer's own records too; given FOLDER, that as well.
expect_msi_gone() {
    local left
    for left in "$(msi_menu)" "$(unix_menu)" "$WINEPREFIX/drive_c/windows/Installer/$1" ${2:+"$2"}; do
        [ ! -e "$left" ] || { echo "the removal left $left" >&2; exit 1; }
    done
    expect "the uninstall entries left" "" "$(entries)"
    for key in 'HKLM\Software\planimetro-pari' "HKLM\\Software\\Classes\\Installer\\Products\\$(squished "$1")" \
        "HKLM\\Software\\Classes\\Installer\\UpgradeCodes\\$(squished "$(property "$msi" UpgradeCode)")"; do
        if wine_reg query "$key" >/dev/null 2>&1; then
            echo "the removal left the registry key $key" >&2
            exit 1
        fi
    done
    # reg's server writes into the prefix until it ends.
    "$WINESERVER" -w
}

# make_msi VERSION OUTFILE [STAGING]: as cpack makes it, from the zip's files or STAGING, signed
# as the build is unless UNSIGNED is set. Unzipped in UTC, so the files keep the release's time.
make_msi() {
    local staging=${3:-$PWD/$scratch/$folder} signing=()
    [ -n "${3:-}" ] || [ -d "$staging" ] || TZ=UTC unzip -q "$zip" -d "$scratch"
    [ -z "$SIGNED" ] || [ -n "${UNSIGNED:-}" ] || signing=(-DSIGN_OSSLSIGNCODE="$OSSLSIGNCODE" -DSIGN_OPENSSL="$OPENSSL"
        -DSIGN_PKCS12="$SIGN_PKCS12" -DSIGN_PASSWORD_FILE="$SIGN_PASSWORD_FILE" -DSIGN_TIMESTAMP_URL="$SIGN_TIMESTAMP_URL"
        "-DSIGN_NAME=planimetro e pari")
    "$CMAKE" -DWIXL="$WIXL" -DMSIBUILD="$MSIBUILD" -DWXS="$wxs" -DVERSION="$1" -DPUBLISHER="$publisher" \
        -DSTAGING="$staging" -DICONS="$icons" -DTIME="$RELEASE" -DOUTFILE="$2" "${signing[@]}" \
        -P "$source/windows/cmake/make-msi.cmake"
}

pictures=0
# refused STATUS TEXT COMMAND…: COMMAND shows TEXT alone in a message box, found by its text
# because Wine titles it as it likes, and ends with STATUS once OK (IDOK, 1) is pressed.
refused() {
    local status=0 shown='' until=$((SECONDS + 120))
    "${@:3}" >/dev/null 2>&1 &
    local pid=$!
    until grep -qxF -- "$2" <<<"$shown"; do
        if [ "$SECONDS" -ge "$until" ] || ! kill -0 "$pid" 2>/dev/null; then
            import -window root "$scratch/screen.png" 2>/dev/null || true
            echo "no window said \"$2\" in 120 s while $3 ${*:4} ran; the screen shows (on $scratch/screen.png):" >&2
            echo "$shown" >&2
            exit 1
        fi
        sleep 0.2
        # A reader that Wine failed to start counts as nothing shown; the deadline still holds.
        shown=$("$WINE" "$WINDOW_TEXTS" "" 2>/dev/null | tr -d '&') || shown=''
    done
    # SCREENSHOTS=FOLDER keeps a picture of each message for a person to review.
    [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/msi-$((++pictures)).png"
    expect "what the window beside \"$2\" shows, in any order" "$(printf '%s\n' "$2" OK | LC_ALL=C sort)" \
        "$(LC_ALL=C sort <<<"$shown")"
    "$WINE" "$WINDOW_TEXTS" "" "#1" 2>/dev/null || { echo "no OK button to press beside \"$2\"" >&2; exit 1; }
    wait "$pid" || status=$?
    "$WINESERVER" -w
    expect "the status of $3 ${*:4}" "$(wine_status "$1")" "$status"
}
