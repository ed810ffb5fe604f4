#!/usr/bin/env bash
# The Windows downloads as a user gets them: scripts/package-windows makes the zip and the installer
# from the Windows build; the zip holds the two programs, the README and the licence; the installer
# run silently under Wine (with /FIREWALL, as an administrator's deployment would) puts the programs
# into Program Files with a Start-menu entry and an uninstall entry, the installed tovik-cli.exe
# runs, and the uninstaller takes it all away again.
# The programs come from $TOVIK_WINDOWS_BUILD_DIR, else build-windows (scripts/build-windows); the
# test is skipped (status 77) where they, Wine or makensis are not there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
build=$(realpath -m "${TOVIK_WINDOWS_BUILD_DIR:-$source/build-windows}")
if [ ! -f "$build/bin/tovik.exe" ] || [ ! -f "$build/bin/tovik-cli.exe" ] ||
  ! command -v wine >/dev/null || ! command -v makensis >/dev/null; then
  echo "PackageTest: skipped: needs wine, makensis and the Windows build (scripts/build-windows)"
  exit 77
fi

fail() {
  echo "PackageTest: $*" >&2
  exit 1
}
work=$(mktemp -d /tmp/tovik-wine-package-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

version=$(sed -n 's/^project(Tovik VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name=tovik-$version-win64
mapfile -t made < <(TOVIK_PACKAGE_NO_BUILD=1 TOVIK_WINDOWS_BUILD_DIR="$build" \
  "$source/scripts/package-windows" "$work/out")
[ "${made[0]:-}" = "$work/out/$name.zip" ] || fail "no zip named $name.zip: ${made[*]}"
[ "${made[1]:-}" = "$work/out/$name-setup.exe" ] || fail "no installer: ${made[*]}"

listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "${made[0]}")
expected=$(printf '%s\n' "$name/" "$name/LICENSE.txt" "$name/QUICKSTART.txt" "$name/README.md" \
  "$name/tovik-cli.exe" "$name/tovik.exe" "$name/tovik.lua")
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"

# Wine's own services write to the terminal; the installer's result is its exit status.
wine "${made[1]}" /S /FIREWALL >"$work/install.log" 2>&1 </dev/null || fail "the installer failed"
installed="$WINEPREFIX/drive_c/Program Files/Tovik"
for file in tovik.exe tovik-cli.exe README.md LICENSE.txt QUICKSTART.txt tovik.lua uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not put $file into Program Files"
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tovik.lnk" ] ||
  fail "no Start-menu entry for all users"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovik'
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
  fail "no uninstall entry with version $version"
wine reg query 'HKLM\Software\Tovik' /v FirewallRule 2>/dev/null | grep -q 0x1 ||
  fail "the installer did not record the firewall rule it was asked for"

shown=$(wine "$installed/tovik-cli.exe" --version 2>/dev/null </dev/null | tr -d '\r')
[[ "$shown" == *"$version"* ]] || fail "the installed tovik-cli.exe says '$shown'"

wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 </dev/null || fail "the uninstaller failed"
# The uninstaller copies itself away and runs from there; wait for it to finish.
for _ in $(seq 100); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed" | tr '\n' ' ')"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tovik.lnk" ] ||
  fail "the uninstaller left the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left its uninstall entry"
echo "PackageTest: $name.zip and $name-setup.exe install, run and uninstall"
