# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What common.sh, sourced before it, sets (source, msi, zip, publisher, icons) it uses.
# shellcheck disable=SC2154
# What the MSI's checks (msi_*.sh) share, sourced by each after common.sh: Wine's msiexec, and
# where the MSI's installation leaves what it leaves. They are given WIXL, MSIBUILD and MSIINFO,
# msitools' programs, and RELEASE, the packages' time stamp.
wxs=$source/windows/planimetro-pari.wxs
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# A Windows program's exit status as Wine hands it to Unix: its low byte. msiexec ends with
# 1603 (ERROR_INSTALL_FAILURE) when a launch condition refuses the MSI, the installer with 1638
# (ERROR_PRODUCT_VERSION, "another version of this product is already installed") beside the
# MSI's programs.
wine_status() { echo $(($1 % 256)); }
# run_msiexec ARGUMENT…: Wine's msiexec, waited for with all that it started; its status is
# msiexec's, as Wine hands it on.
run_msiexec() {
    local status=0
    "$WINE" msiexec "$@" 2>/dev/null || status=$?
    "$WINESERVER" -w
    return "$status"
}
# msi_install_fresh MSI [PROPERTY=VALUE…]: a new prefix, and the MSI installed silently in it.
msi_install_fresh() {
    fresh_wine_prefix
    local status=0
    run_msiexec /i "$1" /qn "${@:2}" || status=$?
    expect "msiexec /i $1 /qn ${*:2}: its status" 0 "$status"
}

# property MSI NAME: the value of NAME in the MSI's Property table.
property() { "$MSIINFO" export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
# A GUID as Windows Installer keys its registry with it: each of the first three groups
# reversed, then each byte's two digits swapped.
squished() {
    local hex=${1//[\{\}-]/} out='' i
    for i in 7 6 5 4 3 2 1 0 11 10 9 8 15 14 13 12; do out+=${hex:i:1}; done
    for ((i = 16; i < 32; i += 2)); do out+=${hex:i+1:1}${hex:i:1}; done
    echo "$out"
}
# to_unix PATH: where Wine keeps the Windows PATH of drive C.
to_unix() { local path=${1#[Cc]:\\}; echo "$WINEPREFIX/drive_c/${path//\\//}"; }
# msi_menu: the Start-menu folder of the MSI's entries. ALLUSERS=1 makes Windows Installer take
# ProgramMenuFolder as all users' (where the installer puts its entries, unix_menu); Wine's
# msiexec keeps it the user's, which Wine's registry names.
msi_menu() {
    local programs
    programs=$(wine_reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Programs \
        2>/dev/null | tr -d '\r' | sed -n 's/^ *Programs *REG_SZ *//p')
    echo "$(to_unix "$programs")/planimetro e pari"
}
# entry_value CODE NAME: the value NAME of the uninstall entry of the product CODE.
entry_value() {
    wine_reg query "$uninstall_root\\$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# entries: the uninstall entries whose name is planimetro e pari, the installer's or an MSI's.
entries() {
    wine_reg query "$uninstall_root" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY_/ { key = $0 } /^ *DisplayName *REG_SZ *planimetro e pari$/ { sub(/.*\\/, "", key); print key }'
}
# expect_msi_gone CODE [FOLDER]: nothing left of the MSI's installation of the product CODE:
# entries, their folders, its record in Windows Installer, the folder where it was, and, with
# FOLDER (a Unix path), not even that.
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
    # What the look into the registry started writes to the prefix until it ends.
    "$WINESERVER" -w
}

# make_msi VERSION OUTFILE [STAGING]: the MSI of VERSION made as cpack makes it, from the zip's
# files (or those in the folder STAGING), dated at the release, as they come out of the zip in UTC,
# and signed as the build signs it (SIGN_PKCS12, SIGN_PASSWORD_FILE) unless UNSIGNED is set.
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

# The pictures that refused keeps (SCREENSHOTS).
pictures=0
# refused EXPECTED_STATUS TEXT COMMAND…: COMMAND shows TEXT in a window (a message box, whatever
# Wine titles it), alone, until its OK (IDOK, 1) is pressed, and then ends with EXPECTED_STATUS.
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
        # A Wine that fails to start it shows nothing yet: the loop goes on, and says so in time.
        shown=$("$WINE" "$WINDOW_TEXTS" "" 2>/dev/null | tr -d '&') || shown=''
    done
    # SCREENSHOTS=FOLDER keeps a picture of each message, for a person to look at.
    [ -z "${SCREENSHOTS:-}" ] || import -window root "$SCREENSHOTS/msi-$((++pictures)).png"
    expect "what the window beside \"$2\" shows, in any order" "$(printf '%s\n' "$2" OK | LC_ALL=C sort)" \
        "$(LC_ALL=C sort <<<"$shown")"
    "$WINE" "$WINDOW_TEXTS" "" "#1" 2>/dev/null || { echo "no OK button to press beside \"$2\"" >&2; exit 1; }
    wait "$pid" || status=$?
    "$WINESERVER" -w
    expect "the status of $3 ${*:4}" "$(wine_status "$1")" "$status"
}
