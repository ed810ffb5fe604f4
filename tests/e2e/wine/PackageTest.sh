#!/usr/bin/env bash
# The Windows downloads as a user gets them: scripts/package-windows makes the zip and the installer
# from the Windows build; the zip holds the two programs, the README and the licence; the installer
# run silently under Wine (with /FIREWALL, as an administrator's deployment would) puts the programs
# into Program Files with a Start-menu entry and an uninstall entry, the installed tovik-cli.exe
# runs, the installed tovik.exe saves CFG.ini into the user's AppData although Wine lets it write
# Program Files (Ctrl+S in a Wine desktop on Xvfb, in a network namespace of its own), and the
# uninstaller takes it all away again. The firewall rule counts as made only where the firewall
# lists it: Wine's netsh, which lists nothing, and a netsh that cannot start leave a note of why
# and of the two commands; a stand-in netsh that lists its rules has them recorded and removed.
# The programs come from $TOVIK_WINDOWS_BUILD_DIR, else build-windows (scripts/build-windows); the
# test is skipped (status 77) where they, Wine or makensis are not there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
build=$(realpath -m "${TOVIK_WINDOWS_BUILD_DIR:-$source/build-windows}")
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$build/bin/tovik.exe" ] || [ ! -f "$build/bin/tovik-cli.exe" ] ||
  ! command -v wine >/dev/null || ! command -v makensis >/dev/null; then
  echo "PackageTest: skipped: needs wine, makensis and the Windows build (scripts/build-windows)"
  exit 77
fi

fail() {
  echo "PackageTest: $*" >&2
  exit 1
}
for tool in Xvfb xdotool ip; do
  command -v "$tool" >/dev/null || fail "needs $tool (scripts/setup installs it)"
done
[ "$(id -u)" = 0 ] || fail "needs root for its network namespace"
# shellcheck source=../../support/wine-desktop.sh
. "$source/tests/support/wine-desktop.sh"
work=$(mktemp -d /tmp/tovik-wine-package-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES=$WINE_DESKTOP_DLLOVERRIDES
lab=""
WINE_DESKTOP_NS=""
cleanup() {
  wine_desktop_stop
  wineserver -k >/dev/null 2>&1 </dev/null || true
  [ -n "$lab" ] && "$source/scripts/netns" down "$lab" >/dev/null 2>&1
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
  "$name/tovik-cli.exe" "$name/tovik-cli.html" "$name/tovik.exe" "$name/tovik.html" "$name/tovik.lua")
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"

# Wine's own services write to the terminal; the installer's result is its exit status.
wine "${made[1]}" /S /FIREWALL /PATH >"$work/install.log" 2>&1 </dev/null || fail "the installer failed"
installed="$WINEPREFIX/drive_c/Program Files/Tovik"
for file in tovik.exe tovik-cli.exe tovik.html tovik-cli.html README.md LICENSE.txt QUICKSTART.txt \
  tovik.lua uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not put $file into Program Files"
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tovik.lnk" ] ||
  fail "no Start-menu entry for all users"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovik'
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
  fail "no uninstall entry with version $version"
# Wine's netsh answers 0 to "add rule" and lists nothing: no rule is there, and the installer
# says so, why, and the two commands that make it, beside the programs.
wine reg query 'HKLM\Software\Tovik' /v FirewallRule 2>/dev/null | grep -q 0x0 ||
  fail "a firewall rule the firewall does not list was recorded as made"
firewall_note() { iconv -f UTF-16 -t UTF-8 "$installed/firewall-rule.txt" | tr -d '\r'; }
note=$(firewall_note) || fail "no firewall-rule.txt beside the programs"
[[ "$note" == *"does not show it for C:\Program Files\Tovik\tovik.exe"* ]] ||
  fail "firewall-rule.txt does not say why the rule is not there: $note"
for program in tovik.exe tovik-cli.exe; do
  grep -q "^netsh advfirewall firewall add rule .*localport=5000 .*program=\"C:\\\\Program Files\\\\Tovik\\\\$program\"$" <<<"$note" ||
    fail "firewall-rule.txt gives no command for $program: $note"
done
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_EXPAND_SZ *//p'; }
[[ "$(user_path)" == *'C:\Program Files\Tovik'* ]] || fail "/PATH did not put the program folder on the user's Path: $(user_path)"

shown=$(wine "$installed/tovik-cli.exe" --version 2>/dev/null </dev/null | tr -d '\r')
[[ "$shown" == *"$version"* ]] || fail "the installed tovik-cli.exe says '$shown'"
# Its help speaks Windows: no Unix signal, shell or manual page, but the page that came with it.
help=$(wine "$installed/tovik-cli.exe" --help 2>/dev/null </dev/null | tr -d '\r')
for unix in SIGINT SIGTERM bash zsh fish 'tovik-cli(1)'; do
  [[ "$help" != *"$unix"* ]] || fail "tovik-cli.exe --help names $unix"
done
read_help=$(wine "$installed/tovik-cli.exe" read --help 2>/dev/null </dev/null | tr -d '\r')
[[ "$read_help" == *tovik-cli.html* ]] || fail "read --help does not point to tovik-cli.html"
grep -q 'TOVIK-CLI' "$installed/tovik-cli.html" || fail "tovik-cli.html is no manual page"
# Its resources: a version (VS_VERSION_INFO's strings are UTF-16), the icon and its manifest.
python3 - "$installed/tovik-cli.exe" "$version" <<'PY' || fail "tovik-cli.exe lacks its resources"
import sys
data = open(sys.argv[1], "rb").read()
wide = lambda s: s.encode("utf-16-le")
for needed in (wide("FileVersion"), wide(sys.argv[2]), wide("tovik-cli.exe"), b"<activeCodePage",
               b"<longPathAware", b"supportedOS"):
    if needed not in data:
        sys.exit(f"missing {needed!r}")
PY

# The installed window, run as the user: Ctrl+S puts CFG.ini into %APPDATA%\tovik, not beside it.
# Its socket is bound in a lab namespace, never on the host's own interfaces.
wineserver -k >/dev/null 2>&1 </dev/null || true
eval "$("$source/scripts/netns" up)"
lab=$TOVIK_LAB_ID
WINE_DESKTOP_IN_PLACE=1 wine_desktop_start "$work" "$TOVIK_NS_PC" "$installed/tovik.exe" --lang en
for _ in $(seq 300); do
  ip netns exec "$TOVIK_NS_PC" cat /proc/net/udp | grep -q ':1388 ' && break
  sleep 0.1
done
sleep 1  # let the window take the keyboard
wine_desktop_keys ctrl+s
user_cfg=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/tovik/CFG.ini' 2>/dev/null | head -n1)
for _ in $(seq 100); do
  [ -n "$user_cfg" ] && grep -q '^MAC=' "$user_cfg" && break
  sleep 0.1
  user_cfg=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/tovik/CFG.ini' 2>/dev/null | head -n1)
done
[ -n "$user_cfg" ] && grep -q '^MAC=' "$user_cfg" ||
  fail "Ctrl+S of the installed tovik.exe wrote no CFG.ini under AppData\Roaming\tovik"
[ ! -e "$installed/CFG.ini" ] || fail "the installed tovik.exe wrote CFG.ini into Program Files"
wine_desktop_stop
"$source/scripts/netns" down "$lab" >/dev/null 2>&1
lab=""

# A rule netsh could not make (here: netsh cannot even start) is not recorded as made, so the
# uninstaller will not remove a rule of someone else's.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=d" wine "${made[1]}" /S /FIREWALL \
  >"$work/reinstall.log" 2>&1 </dev/null || fail "the reinstall failed"
wine reg query 'HKLM\Software\Tovik' /v FirewallRule 2>/dev/null | grep -q 0x0 ||
  fail "a firewall rule netsh did not make was recorded as made"
[[ "$(firewall_note)" == *"netsh could not be started"* ]] ||
  fail "firewall-rule.txt does not say that netsh could not start: $(firewall_note)"

# A netsh that lists the rules it made, as Windows' does: the rules are recorded as made, the
# note goes, and the uninstaller takes both rules away.
x86_64-w64-mingw32-g++-posix -O1 -static -o "$work/netsh.exe" "$here/windows/fake-netsh.cpp" ||
  fail "could not build the stand-in netsh"
system32="$WINEPREFIX/drive_c/windows/system32"
cp "$work/netsh.exe" "$system32/netsh.exe"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=n"
wine "${made[1]}" /S /FIREWALL >"$work/reinstall.log" 2>&1 </dev/null || fail "the reinstall failed"
wine reg query 'HKLM\Software\Tovik' /v FirewallRule 2>/dev/null | grep -q 0x1 ||
  fail "rules the firewall lists were not recorded as made: $(cat "$system32/netsh-rules.txt")"
[ "$(grep -c 'localport=5000' "$system32/netsh-rules.txt")" = 2 ] ||
  fail "not the two rules: $(cat "$system32/netsh-rules.txt")"
[ ! -e "$installed/firewall-rule.txt" ] || fail "firewall-rule.txt stayed although the rules were made"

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
[ ! -s "$system32/netsh-rules.txt" ] ||
  fail "the uninstaller left the rules: $(cat "$system32/netsh-rules.txt")"
[[ "$(user_path)" != *'Tovik'* ]] || fail "the uninstaller left the program folder on the Path: $(user_path)"
echo "PackageTest: $name.zip and $name-setup.exe install, run and uninstall"
