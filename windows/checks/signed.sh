#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Given a certificate, a build of its own signs planimetro.exe and pari.exe as the zip, the
# installer and the MSI carry them, the uninstaller that the installer packs, the installer and
# the MSI: each
# verifies against the certificate's authority, by SHA-256, signed at the release's time or, if
# the certificate started later, at its start, never before, and the signed installer still
# installs and uninstalls. A second signed build gives the same bytes. Given a time-stamp
# server (one of the check's own, on 127.0.0.1), a third build's signatures are each stamped
# there and still verify once the certificate has expired, where the unstamped ones fail. The password is on no command line and in no file of either build. A wrong password
# stops the packaging, a missing one the configure, each saying so, and leaves no package. Told
# then to stop signing, the first build makes this build's packages byte for byte (unless this
# build signs its own), and they hold no signature; the signed programs less their signatures
# are the unsigned ones.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
here=$PWD/$scratch
cpack=$(dirname "$CMAKE")/cpack
release=${SOURCE_DATE_EPOCH:-$(date --utc +%s --date="$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n 1)")}

# A throwaway code-signing certificate, made at each run: an authority, and under it a leaf for
# code signing, whose key and certificate are in a PKCS#12 file behind a password, valid from now
# for two days, and a time-stamp authority's, for years, as a real one's outlives the leaves.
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
# certificate_date start|end: when the leaf's validity starts or ends, in seconds since 1970.
certificate_date() {
    date --utc +%s --date="$("$OPENSSL" x509 -in "$keys/leaf.pem" -noout "-${1}date" | sed 's/^[^=]*=//')"
}
# The signing time: the release's, unless the certificate started after it.
signing_time=$release
[ "$(certificate_date start)" -le "$release" ] || signing_time=$(certificate_date start)

# The time-stamp server, as openssl ts answers, on a free port of 127.0.0.1: it goes when the
# check ends.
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

# osslsigncode, writing down each command line it is given, as ps shows it.
mkdir "$here/tools"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$here/command-lines" "$OSSLSIGNCODE" \
    >"$here/tools/osslsigncode"
chmod +x "$here/tools/osslsigncode"

# pack TREE: builds the package tree TREE and packs it, its output added to TREE.log; on two
# cores, the inner build of the Windows programs too, so as to leave the rest to the checks
# that run beside it.
pack() {
    { CMAKE_BUILD_PARALLEL_LEVEL=2 "$CMAKE" --build "$1" && (cd "$1" && "$cpack" --config mingw/CPackConfig.cmake); } \
        >>"$1.log" 2>&1
}
# build NAME [OPTION…]: configures a package tree NAME of its own with the options, then packs it.
build() {
    local tree=$here/$1
    shift
    (cd "$source" && "$CMAKE" --preset package -B "$tree" -DBUILD_TESTING=OFF "$@") >>"$tree.log" 2>&1 && pack "$tree"
}
signing=(-DPLANIMETRO_PARI_SIGN_PKCS12="$keys/leaf.p12" -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE="$keys/password")
# All at once, as they wait for each other in nothing.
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

# verified FILE: FILE's signature holds, by the authority, of the certificate made here, at
# the signing time, with the project's name.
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

# A day after the certificate's end, the stamped signatures verify, as of the time that the
# server stamped, and the unstamped ones do not. The server stamped each signature: the
# programs', the uninstaller's (inside the installer), the installer's and the MSI's.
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
# Looked for as typed, and as a line that wraps it.
if grep -rlF -e "$password" -e "${password// /;}" "$here/first" "$here/second" "$here"/*.log "$here/command-lines"; then
    echo "the password is in the files above" >&2
    exit 1
fi

# fails WHAT LOG TEXT COMMAND…: COMMAND must fail, and its log LOG then hold TEXT, its lines
# joined.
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
# The first tree, given a wrong password, and then none at all: no package is left of it, and
# then the unsigned ones.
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
# This build's own packages are unsigned, unless it was given a certificate itself.
if [ -z "$SIGNED" ]; then
    for package in "$zip" "$setup" "$msi"; do
        cmp "$package" "$here/first/$package"
    done
fi
# The signed zip holds the same entries, of the same modes and times.
entries() { unzip -Z -T "$1" | awk 'NR > 1 && $1 ~ /^[-d]/ { print $1, $2, $3, $5, $6, $7, $8 }'; }
expect "the signed zip's entries" "$(entries "$here/first/$zip")" "$(entries "$here/second/$zip")"

# Nothing signed without a certificate.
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
