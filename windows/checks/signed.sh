#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds of its own sign the programs, uninstaller, installer and MSI with a throwaway certificate,
# the same bytes every time, or stamped so they verify past its end. The password shows nowhere,
# a wrong or missing one stops the build, and without a certificate nothing is signed.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
here=$PWD/$scratch
cpack=$(dirname "$CMAKE")/cpack
release=${SOURCE_DATE_EPOCH:-$(date --utc +%s --date="$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n 1)")}

# An authority, a code-signing leaf valid for two days in a PKCS#12 file behind a password, and a
# time-stamp authority valid for years, as a real one outlives the leaves.
keys=$here/keys
mkdir "$keys"
password="prova $RANDOM$RANDOM segreta"
printf '%s\n' "$password" >"$keys/password"
printf 'sbagliata\n' >"$keys/wrong-password"
{
    "$OPENSSL" req -x509 -newkey rsa:2048 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 3650 \
        -subj '/CN=planimetro-pari prova CA' -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign
    "$OPENSSL" req -newkey rsa:2048 -nodes -keyout "$keys/leaf.key" -out "$keys/leaf.csr" -subj '/CN=planimetro-pari prova'
    printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature extendedKeyUsage=codeSigning >"$keys/leaf.ext"
    "$OPENSSL" x509 -req -in "$keys/leaf.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial -days 2 \
        -extfile "$keys/leaf.ext" -out "$keys/leaf.pem"
    "$OPENSSL" pkcs12 -export -inkey "$keys/leaf.key" -in "$keys/leaf.pem" -passout "file:$keys/password" -out "$keys/leaf.p12"
    "$OPENSSL" req -newkey rsa:2048 -nodes -keyout "$keys/tsa.key" -out "$keys/tsa.csr" -subj '/CN=planimetro-pari prova TSA'
    printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature extendedKeyUsage=critical,timeStamping \
        >"$keys/tsa.ext"
    "$OPENSSL" x509 -req -in "$keys/tsa.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial -days 3650 \
        -extfile "$keys/tsa.ext" -out "$keys/tsa.pem"
} >"$here/keys.log" 2>&1 || { cat "$here/keys.log" >&2; exit 1; }
certificate_date() {
    date --utc +%s --date="$("$OPENSSL" x509 -in "$keys/leaf.pem" -noout "-${1}date" | sed 's/^[^=]*=//')"
}
# No signature may claim a time before its certificate was valid, so the signing time is the
# release's or the certificate's start, the later.
signing_time=$release
[ "$(certificate_date start)" -le "$release" ] || signing_time=$(certificate_date start)

echo 01 >"$keys/tsa.serial"
printf '%s\n' '[tsa]' 'default_tsa = stamps' '[stamps]' "serial = $keys/tsa.serial" 'crypto_device = builtin' \
    "signer_cert = $keys/tsa.pem" "certs = $keys/ca.pem" "signer_key = $keys/tsa.key" 'signer_digest = sha256' \
    'default_policy = 1.3.6.1.4.1.55555.1' 'other_policies = 1.3.6.1.4.1.55555.2' 'digests = sha256, sha384, sha512' \
    'accuracy = secs:1' 'ordering = yes' 'tsa_name = yes' 'ess_cert_id_chain = no' 'ess_cert_id_alg = sha256' \
    >"$keys/tsa.cnf"
"$PYTHON" "$checks/lib/time-stamps.py" "$OPENSSL" "$keys/tsa.cnf" "$here/stamps.port" "$here/stamps.log" &
stamps=$!
trap 'status=$?; kill "$stamps" 2>/dev/null || true; finish "$status"' EXIT
for _ in $(seq 100); do [ -s "$here/stamps.port" ] || sleep 0.1; done
[ -s "$here/stamps.port" ] || { echo "the time-stamp server did not start" >&2; exit 1; }
stamped_at=http://127.0.0.1:$(cat "$here/stamps.port")/

# osslsigncode behind a wrapper that writes down each command line, as ps would show it, for the
# password's absence to be checked.
mkdir "$here/tools"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$here/command-lines" "$OSSLSIGNCODE" \
    >"$here/tools/osslsigncode"
chmod +x "$here/tools/osslsigncode"

# pack TREE: builds and packs TREE; the inner Windows build on two cores, leaving the rest to the
# checks that run beside it.
pack() {
    { CMAKE_BUILD_PARALLEL_LEVEL=2 "$CMAKE" --build "$1" && (cd "$1" && "$cpack" --config mingw/CPackConfig.cmake); } \
        >>"$1.log" 2>&1
}
build() {
    local tree=$here/$1
    shift
    (cd "$source" && "$CMAKE" --preset package -B "$tree" -DBUILD_TESTING=OFF "$@") >>"$tree.log" 2>&1 && pack "$tree"
}
signing=(-DPLANIMETRO_PARI_SIGN_PKCS12="$keys/leaf.p12" -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE="$keys/password")
# first, with the wrapper, is the build looked into; second must give the same bytes.
build first "${signing[@]}" -DPLANIMETRO_PARI_OSSLSIGNCODE="$here/tools/osslsigncode" &
first=$!
build stamped "${signing[@]}" -DPLANIMETRO_PARI_SIGN_TIMESTAMP_URL="$stamped_at" &
stamped=$!
build second "${signing[@]}" || { cat "$here/second.log" >&2; exit 1; }
wait "$first" || { cat "$here/first.log" >&2; exit 1; }
wait "$stamped" || { cat "$here/stamped.log" >&2; exit 1; }
for package in "$zip" "$setup" "$msi"; do
    cmp "$here/first/$package" "$here/second/$package"
done

# verified FILE: by our authority, SHA-256, at the signing time, with the name the UAC prompt shows.
verified() {
    "$OSSLSIGNCODE" verify -CAfile "$keys/ca.pem" "$1" >"$here/verified.log" 2>&1 ||
        { cat "$here/verified.log" >&2; echo "$1: the signature does not verify" >&2; return 1; }
    local line
    for line in "Signature verification: ok" "Message digest algorithm: SHA256" "Subject: /CN=planimetro-pari prova" \
        "Signing time: $(LC_ALL=C date --utc --date="@$signing_time" '+%b %e %H:%M:%S %Y GMT')" \
        "Text description: planimetro e pari"; do
        expect_in "the signature of $1" "$line" "$here/verified.log"
    done
}
unzip -q "$here/first/$zip" -d "$here/zip"
verified "$here/first/$setup"
verified "$here/first/$msi"
wine_prefix
install_fresh "$here/first/$setup"
for program in planimetro pari; do
    verified "$here/zip/$folder/$program.exe"
    cmp "$here/zip/$folder/$program.exe" "$(unix_installed)/$program.exe"
done
verified "$(unix_installed)/disinstalla.exe"
"$WINE" "$installed\\disinstalla.exe" /S 2>/dev/null
"$WINESERVER" -w
expect_uninstalled "$(unix_installed)"
"$WINESERVER" -k || true

expect "what osslsigncode was asked to sign" "$(printf '%s\n' planimetro.exe pari.exe disinstalla.exe "$setup" "$msi")" \
    "$(sed 's/.* -in \(.*\) -out .*/\1/; s|.*/||' "$here/command-lines")"
expect_in "osslsigncode's command lines" "-readpass $keys/password -h sha256 -n planimetro e pari -time $signing_time" \
    "$here/command-lines"

# A day after the certificate's end, each stamped signature (programs, the uninstaller inside the
# installer, installer, MSI) verifies as of its stamp, and an unstamped one does not.
expired=$(($(certificate_date end) + 86400))
unzip -q "$here/stamped/$zip" -d "$here/stamped-zip"
for file in "$here/stamped-zip/$folder/planimetro.exe" "$here/stamped-zip/$folder/pari.exe" "$here/stamped/$setup" \
    "$here/stamped/$msi"; do
    "$OSSLSIGNCODE" verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -time "$expired" "$file" \
        >"$here/stamped-verify.log" 2>&1 ||
        { cat "$here/stamped-verify.log" >&2; echo "$file: the stamped signature does not verify after the certificate's end" >&2; exit 1; }
    expect_in "the stamped signature of $file" "Timestamp Server Signature verification: ok" "$here/stamped-verify.log"
done
expect "the time-stamp server's answers" "$(printf 'application/timestamp-query: status 0\n%.0s' 1 2 3 4 5)" \
    "$(sed 's/ [0-9]* bytes:/:/; s/\(status [0-9]*\).*/\1/' "$here/stamps.log")"
if "$OSSLSIGNCODE" verify -CAfile "$keys/ca.pem" -time "$expired" "$here/first/$setup" >"$here/expired-verify.log" 2>&1; then
    echo "$here/first/$setup: the unstamped signature verifies after the certificate's end" >&2
    exit 1
fi
expect_in "osslsigncode on the unstamped installer" "Timestamp is not available" "$here/expired-verify.log"
# Looked for as typed, and with ';' for its blanks, as CMake writes a command line as a list.
if grep -rlF -e "$password" -e "${password// /;}" "$here/first" "$here/second" "$here"/*.log "$here/command-lines"; then
    echo "the password is in the files above" >&2
    exit 1
fi

fails() {
    if "${@:4}"; then
        echo "$1 passed" >&2
        return 1
    fi
    tr -s ' \n' '  ' <"$2" >"$2.line"
    expect_in "$1" "$3" "$2.line"
}
fails "the configure with the password file missing" "$here/missing.log" \
    "PLANIMETRO_PARI_SIGN_PASSWORD_FILE: there is no file $keys/none" \
    build missing -DPLANIMETRO_PARI_SIGN_PKCS12="$keys/leaf.p12" -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE="$keys/none"
fails "the configure with no password file" "$here/unnamed.log" \
    "Signing needs both PLANIMETRO_PARI_SIGN_PKCS12, the PKCS#12 file of the certificate and its key, and \
PLANIMETRO_PARI_SIGN_PASSWORD_FILE, the file that holds its password" \
    build unnamed -DPLANIMETRO_PARI_SIGN_PKCS12="$keys/leaf.p12"
# The first tree given a wrong password leaves no package, not even an earlier one; given no
# certificate at all, it packs unsigned.
: >"$here/first.log"
"$CMAKE" -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE="$keys/wrong-password" "$here/first" >>"$here/first.log" 2>&1
fails "the packaging with a wrong password" "$here/first.log" "Signing \
$here/first/mingw/_CPack_Packages/win64/External/$folder/planimetro.exe failed: osslsigncode could not sign it with the \
key in $keys/leaf.p12 and the password in $keys/wrong-password: is that the password of that PKCS#12 file?" \
    pack "$here/first"
expect "the packages left by a wrong password" "" "$(cd "$here/first" && { ls "$zip" "$setup" "$msi" 2>/dev/null || true; })"
: >"$here/first.log"
"$CMAKE" -DPLANIMETRO_PARI_SIGN_PKCS12= -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE= "$here/first" >>"$here/first.log" 2>&1
pack "$here/first" || { cat "$here/first.log" >&2; exit 1; }
if [ -z "$SIGNED" ]; then
    for package in "$zip" "$setup" "$msi"; do
        cmp "$package" "$here/first/$package"
    done
fi
# Signing changes the programs' bytes only: the zip's entries keep their modes and times.
entries() { unzip -Z -T "$1" | awk 'NR > 1 && $1 ~ /^[-d]/ { print $1, $2, $3, $5, $6, $7, $8 }'; }
expect "the signed zip's entries" "$(entries "$here/first/$zip")" "$(entries "$here/second/$zip")"

# Nothing signed without a certificate; the signed programs less their signatures are the unsigned.
unzip -q "$here/first/$zip" -d "$here/unsigned"
expect "the unsigned MSI's signature stream" "" "$("$MSIINFO" streams "$here/first/$msi" | grep DigitalSignature || true)"
for file in "$here/first/$setup" "$here/unsigned/$folder/planimetro.exe" "$here/unsigned/$folder/pari.exe"; do
    if "$OSSLSIGNCODE" verify "$file" >"$here/unsigned-verify.log" 2>&1; then
        echo "$file is signed" >&2
        exit 1
    fi
    expect_in "osslsigncode on $file" "No signature found" "$here/unsigned-verify.log"
done
for program in planimetro pari; do
    "$OSSLSIGNCODE" remove-signature -in "$here/zip/$folder/$program.exe" -out "$here/$program-unsigned.exe" >/dev/null
    cmp "$here/$program-unsigned.exe" "$here/unsigned/$folder/$program.exe"
done
