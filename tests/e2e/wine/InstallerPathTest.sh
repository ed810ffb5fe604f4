#!/usr/bin/env bash
# The installer's PATH step under Wine, with the real installer: for a user Path that is absent,
# empty, of 1000, 1023, 1024, 2047 and 8000 characters (across NSIS' 1024-character strings), a
# REG_SZ one, and one that already names the program folder in another spelling or through a
# variable, `setup.exe /S
# /PATH` leaves every entry as it was and adds the program folder once, at the end, keeping the
# value's type; the uninstaller then gives back exactly the value there was (absent stays absent).
# A user who moved our entry keeps the rest of their edits through the uninstall.
# Nothing here needs a network: it runs in a network namespace of its own with no interface up.
# Skipped (status 77) without Wine, makensis or the Windows build (scripts/build-windows).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
build=$(realpath -m "${TOVIK_WINDOWS_BUILD_DIR:-$source/build-windows}")
if [ ! -f "$build/bin/tovik.exe" ] || [ ! -f "$build/bin/tovik-cli.exe" ] ||
  [ ! -f "$build/bin/tovik-user-path.exe" ] || ! command -v wine >/dev/null ||
  ! command -v makensis >/dev/null; then
  echo "InstallerPathTest: skipped: needs wine, makensis and the Windows build (scripts/build-windows)"
  exit 77
fi
fail() {
  echo "InstallerPathTest: $*" >&2
  exit 1
}
if [ -z "${TOVIK_PATH_TEST_UNSHARED:-}" ]; then
  [ "$(id -u)" = 0 ] || fail "needs root for its network namespace"
  TOVIK_PATH_TEST_UNSHARED=1 exec unshare --net bash "$0" "$@"
fi

work=$(mktemp -d /tmp/tovik-wine-path-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit >"$work/prefix.log" 2>&1 </dev/null

mapfile -t made < <(TOVIK_PACKAGE_NO_BUILD=1 TOVIK_WINDOWS_BUILD_DIR="$build" \
  "$source/scripts/package-windows" "$work/out")
setup=${made[1]:-}
[ -f "$setup" ] || fail "no installer: ${made[*]}"
installed="$WINEPREFIX/drive_c/Program Files/Tovik"
folder='C:\Program Files\Tovik'

# "TYPE VALUE" of the user's Path, or "absent".
user_path() {
  local line
  line=$(wine reg query 'HKCU\Environment' /v Path 2>/dev/null </dev/null | tr -d '\r' |
    grep -E '^ +Path +REG_' || true)
  if [ -z "$line" ]; then
    echo absent
  else
    sed -E 's/^ +Path +(REG_[A-Z_]+) {4}/\1 /; s/^(REG_[A-Z_]+) *$/\1 /' <<<"$line"
  fi
}
set_path() { # TYPE VALUE, or "absent"
  wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 </dev/null || true
  [ "$1" = absent ] && return
  wine reg add 'HKCU\Environment' /v Path /t "$1" /d "$2" /f >/dev/null 2>&1 </dev/null ||
    fail "could not set a Path of ${#2} characters"
}
# A Path of exactly N characters of plausible entries, some with spaces and %VARIABLES%.
path_of() {
  python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
parts, i = [], 0
while len(";".join(parts)) < n:
    parts.append([rf"C:\Tools\bin{i}", rf"%USERPROFILE%\AppData\Local\Programs\Tool {i}",
                  rf"D:\Some Folder With Spaces\sub{i}\\"][i % 3])
    i += 1
print(";".join(parts)[:n])
PY
}
uninstall() {
  wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 </dev/null || fail "the uninstaller failed"
  # The uninstaller copies itself away and runs from there; wait for it to finish.
  for _ in $(seq 200); do
    [ -e "$installed" ] || return 0
    sleep 0.1
  done
  fail "the uninstaller left $installed"
}

# name | type | length or value | whether the installer adds the folder
cases=(
  "absent|absent||yes"
  "empty|REG_EXPAND_SZ||yes"
  "1000|REG_EXPAND_SZ|1000|yes"
  "1023|REG_EXPAND_SZ|1023|yes"
  "1024|REG_EXPAND_SZ|1024|yes"
  "2047|REG_EXPAND_SZ|2047|yes"
  "8000|REG_EXPAND_SZ|8000|yes"
  "REG_SZ 1500|REG_SZ|1500|yes"
  "ends in a separator|REG_EXPAND_SZ|C:\\Tools;D:\\More;|yes"
  "holds the folder|REG_EXPAND_SZ|C:\\Tools;c:\\program files\\tovik\\;D:\\More|no"
  "holds it through a variable|REG_EXPAND_SZ|%ProgramFiles%\\Tovik;C:\\Tools|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name type given adds <<<"$entry"
  value=$given
  [[ "$given" =~ ^[0-9]+$ ]] && value=$(path_of "$given")
  set_path "$type" "$value"
  before=$(user_path)
  wine "$setup" /S /PATH >"$work/install.log" 2>&1 </dev/null || fail "$name: the installer failed"
  after=$(user_path)
  # Added at the end; after a trailing separator with one of its own, so that taking it out
  # gives back the very text.
  if [ "$adds" = no ]; then
    expected=$before
  elif [ -z "$value" ]; then
    expected="REG_EXPAND_SZ $folder"
  elif [[ "$value" == *';' ]]; then
    expected="$type $value$folder;"
  else
    expected="$type $value;$folder"
  fi
  [ "$after" = "$expected" ] ||
    fail "$name: after the install the Path is (${#after}) '${after:0:80}...${after: -60}', not '${expected:0:80}...${expected: -60}'"
  uninstall
  restored=$(user_path)
  [ "$restored" = "$before" ] ||
    fail "$name: after the uninstall the Path is (${#restored}) '${restored: -80}', not (${#before}) '${before: -80}'"
done

# The user moved our entry to the front and added one after it: the uninstall takes out ours,
# keeps theirs, and leaves the value (theirs now) in place.
set_path REG_EXPAND_SZ 'C:\Tools'
wine "$setup" /S /PATH >"$work/install.log" 2>&1 </dev/null || fail "the installer failed"
set_path REG_EXPAND_SZ "$folder;C:\\Tools;D:\\Later"
uninstall
[ "$(user_path)" = 'REG_EXPAND_SZ C:\Tools;D:\Later' ] || fail "a moved entry: the uninstall left '$(user_path)'"

# A reinstall over an install that added the folder does not add it twice, and the uninstall
# still takes it out.
set_path REG_EXPAND_SZ 'C:\Tools'
wine "$setup" /S /PATH >"$work/install.log" 2>&1 </dev/null || fail "the installer failed"
wine "$setup" /S /PATH >"$work/install.log" 2>&1 </dev/null || fail "the reinstall failed"
[ "$(user_path)" = "REG_EXPAND_SZ C:\\Tools;$folder" ] || fail "a reinstall: the Path is '$(user_path)'"
uninstall
[ "$(user_path)" = 'REG_EXPAND_SZ C:\Tools' ] || fail "a reinstall: the uninstall left '$(user_path)'"
echo "InstallerPathTest: the user's Path kept through install and uninstall (${#cases[@]} Paths)"
