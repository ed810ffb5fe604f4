#!/usr/bin/env bash
# tovik.exe on a 1366x768 Wine desktop at 96, 120, 144 and 192 dpi: at 96 the window keeps its
# designed place and size; at the others, where the scaled window would not fit, every control
# still lies inside the work area (and the window is no smaller than its design). A probe started
# on the same desktop starts the program and reports what it sees (windows/window-fit-probe.cpp).
# tovik.exe is taken from $TOVIK_WINDOWS_BIN, else build-windows/bin (scripts/build-windows); the
# test is skipped (status 77) where it, Wine or MinGW is not there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source="$here/../../.."
exe="${TOVIK_WINDOWS_BIN:-$source/build-windows/bin}/tovik.exe"
compiler=x86_64-w64-mingw32-g++-posix
if [ ! -f "$exe" ] || ! command -v wine >/dev/null || ! command -v "$compiler" >/dev/null; then
  echo "WindowFitTest: skipped: needs wine, MinGW and tovik.exe (scripts/build-windows)"
  exit 77
fi
exe=$(realpath "$exe")
# shellcheck source=../../support/wine-desktop.sh
. "$source/tests/support/wine-desktop.sh"
# shellcheck disable=SC2034 # (wine-desktop.sh reads it)
WINE_DESKTOP_SIZE=1366x768

fail() {
  echo "WindowFitTest: $*" >&2
  [ -s "$work/report.txt" ] && { echo "--- report" >&2; cat "$work/report.txt" >&2; }
  exit 1
}
command -v Xvfb >/dev/null || fail "needs Xvfb (scripts/setup installs it)"
[ "$(id -u)" = 0 ] || fail "needs root for its network namespace"

work=$(mktemp -d /tmp/tovik-wine-fit-XXXXXX)
lab=""
cleanup() {
  wine_desktop_stop
  [ -n "$lab" ] && "$source/scripts/netns" down "$lab" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The program binds its port and looks at its adapters: in a namespace of the test's own.
eval "$("$source/scripts/netns" up)"
lab=$TOVIK_LAB_ID

"$compiler" -O1 -static -municode -o "$work/window-fit-probe.exe" "$here/windows/window-fit-probe.cpp" \
  -lgdi32 ||
  fail "could not build the probe"
mkdir -p "$work/app"
cp "$exe" "$work/app/tovik.exe"

report_windows="Z:${work//\//\\}\\report.txt"
for dpi in 96 120 144 192; do
  expect=fitted
  [ "$dpi" = 96 ] && expect=designed
  rm -f "$work/report.txt"
  WINE_DESKTOP_DPI=$dpi wine_desktop_start "$work" "$TOVIK_NS_PC" "$work/window-fit-probe.exe" \
    "$report_windows" "$expect" tovik.exe --lang zh
  for _ in $(seq 900); do
    [ -s "$work/report.txt" ] && break
    sleep 0.1
  done
  wine_desktop_stop
  [ -s "$work/report.txt" ] || fail "at $dpi dpi: the probe wrote no report"
  grep -qx "dpi $dpi" "$work/report.txt" || fail "at $dpi dpi: the desktop is not at $dpi dpi"
  head -n1 "$work/report.txt" | grep -qx PASS || fail "at $dpi dpi: $(head -n1 "$work/report.txt")"
  echo "WindowFitTest: $dpi dpi: $(grep -E '^(work|window|client) ' "$work/report.txt" | tr '\n' ' ')"
done
echo "WindowFitTest: passed"
