#!/usr/bin/env bash
# Signed Windows downloads: scripts/package-windows given a PKCS#12 file and its password (a
# throwaway certificate made here) signs tovik.exe and tovik-cli.exe in the zip, the installer,
# and the uninstaller the installer writes (found by installing under Wine, in a network namespace
# with nothing up: no timestamp server is named, so nothing needs a network); osslsigncode verify
# checks each signature against that certificate. Without a certificate the script says the
# downloads are unsigned.
# Skipped (status 77) without Wine, makensis, osslsigncode or the Windows build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
build=$(realpath -m "${TOVIK_WINDOWS_BUILD_DIR:-$source/build-windows}")
for tool in wine makensis osslsigncode openssl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SigningTest: skipped: needs $tool"
    exit 77
  fi
done
if [ ! -f "$build/bin/tovik.exe" ] || [ ! -f "$build/bin/tovik-cli.exe" ]; then
  echo "SigningTest: skipped: needs the Windows build (scripts/build-windows)"
  exit 77
fi
fail() {
  echo "SigningTest: $*" >&2
  exit 1
}
if [ -z "${TOVIK_SIGNING_TEST_UNSHARED:-}" ]; then
  [ "$(id -u)" = 0 ] || fail "needs root for its network namespace"
  TOVIK_SIGNING_TEST_UNSHARED=1 exec unshare --net bash "$0" "$@"
fi
work=$(mktemp -d /tmp/tovik-signing-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Tovik signing test" -addext extendedKeyUsage=codeSigning >/dev/null 2>&1 ||
  fail "openssl made no certificate"
openssl pkcs12 -export -in "$work/cert.pem" -inkey "$work/key.pem" -out "$work/sign.p12" \
  -passout pass:'throw away' || fail "openssl made no PKCS#12 file"

# Unsigned without a certificate, and said so.
TOVIK_PACKAGE_NO_BUILD=1 TOVIK_WINDOWS_BUILD_DIR="$build" "$source/scripts/package-windows" \
  "$work/plain" >/dev/null 2>"$work/plain.log" || fail "packaging without a certificate failed"
grep -q "unsigned" "$work/plain.log" || fail "no word that the downloads are unsigned: $(cat "$work/plain.log")"

mapfile -t made < <(TOVIK_PACKAGE_NO_BUILD=1 TOVIK_WINDOWS_BUILD_DIR="$build" \
  TOVIK_SIGN_PKCS12="$work/sign.p12" TOVIK_SIGN_PASSWORD='throw away' \
  "$source/scripts/package-windows" "$work/out")
[ -f "${made[1]:-}" ] || fail "no installer: ${made[*]}"
verify() {
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 ||
    fail "$2 bears no signature of the certificate: $(tail -n 5 "$work/verify.log")"
  grep -q "Tovik signing test" "$work/verify.log" || fail "$2 is signed by someone else"
}
mkdir "$work/unzipped"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "${made[0]}" \
  "$work/unzipped"
for exe in tovik.exe tovik-cli.exe; do
  verify "$(find "$work/unzipped" -name "$exe")" "the zip's $exe"
done
verify "${made[1]}" "the installer"

mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit >"$work/prefix.log" 2>&1 </dev/null
wine "${made[1]}" /S >"$work/install.log" 2>&1 </dev/null || fail "the signed installer failed"
installed="$WINEPREFIX/drive_c/Program Files/Tovik"
for exe in tovik.exe tovik-cli.exe uninstall.exe; do
  verify "$installed/$exe" "the installed $exe"
done
echo "SigningTest: the programs, the installer and the uninstaller bear the certificate's signature"
