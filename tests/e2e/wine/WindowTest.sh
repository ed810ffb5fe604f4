#!/usr/bin/env bash
# The Windows window under Wine, as an operator uses it: tovik.exe in a Wine virtual desktop on
# Xvfb, in the PC namespace of a lab with one simulated module; a click on the search button, a
# click on the module's line, which reads all its parameters (the simulator must see every query),
# then Ctrl+S, whose CFG.ini beside the program must hold the module's values byte for byte; a
# second copy started meanwhile must show its box and end.
# Usage: WindowTest.sh TOVIK_SIM
# tovik.exe is taken from $TOVIK_WINDOWS_BIN, else build-windows/bin (scripts/build-windows); the
# test is skipped (status 77) where it or Wine is not there.
set -euo pipefail
sim=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source="$here/../../.."
exe="${TOVIK_WINDOWS_BIN:-$source/build-windows/bin}/tovik.exe"
if [ ! -f "$exe" ] || ! command -v wine >/dev/null; then
  echo "WindowTest: skipped: needs wine and tovik.exe (scripts/build-windows)"
  exit 77
fi
exe=$(realpath "$exe")
# shellcheck source=../../support/wine-desktop.sh
. "$source/tests/support/wine-desktop.sh"

fail() {
  echo "WindowTest: $*" >&2
  for log in sim.log program.log; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; tail -n 40 "$work/$log" >&2; }
  done
  exit 1
}
for tool in Xvfb xdotool ip; do
  command -v "$tool" >/dev/null || fail "needs $tool (scripts/setup installs it)"
done
[ "$(id -u)" = 0 ] || fail "needs root for its network namespaces"

work=$(mktemp -d /tmp/tovik-wine-window-XXXXXX)
lab=""
sim_pid=""
cleanup() {
  wine_desktop_stop
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [ -n "$lab" ] && "$source/scripts/netns" down "$lab" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

eval "$("$source/scripts/netns" up)"
lab=$TOVIK_LAB_ID
# Winsock under Wine sends a broadcast from an unbound socket only along a route.
ip netns exec "$TOVIK_NS_PC" ip route add default dev "$TOVIK_IF_PC"

module=198.18.1.10
ip netns exec "$TOVIK_NS_MOD" "$sim" --iface "$TOVIK_IF_MOD" --module "$module" \
  --set IP=198.18.1.10 --set GATEWAY=198.18.0.254 --set MASK=255.254.0.0 --set DIP=198.18.0.1 \
  --set PORT=4001 --set DPORT=6001 --set UART=57600,8,1,2 --name 车间一号 \
  --log "$work/sim.log" >/dev/null 2>&1 &
sim_pid=$!

wine_desktop_start "$work" "$TOVIK_NS_PC" "$exe" --lang zh

# The program is up once its socket is bound to port 5000 in the PC namespace.
for _ in $(seq 300); do
  ip netns exec "$TOVIK_NS_PC" cat /proc/net/udp | grep -q ':1388 ' && break
  sleep 0.1
done
ip netns exec "$TOVIK_NS_PC" cat /proc/net/udp | grep -q ':1388 ' || fail "tovik.exe did not bind port 5000"
sleep 1  # let the window paint before the first click

# Desktop coordinates: the window stands at its designed 200,50; its client area starts inside the
# 3-pixel frame, below the caption and the menu bar of Wine's default metrics (41 pixels).
client_x=$((200 + 3))
client_y=$((50 + 41))
wait_for() {  # pattern in the simulator's log, seconds
  for _ in $(seq $(($2 * 10))); do
    grep -q -- "$1" "$work/sim.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# 搜索模块: GroupBox2 at 2,2; the button at 245,50, 120 x 26.
wine_desktop_click $((client_x + 2 + 245 + 60)) $((client_y + 2 + 50 + 13))
wait_for "tx udp" 10 || fail "the search reached no module"
sleep 2  # the search's listing

# The module's line: the list at 2+8+6, 2+44+18 in the client area, its first line at the top.
wine_desktop_click $((client_x + 16 + 60)) $((client_y + 64 + 7))
for keyword in MODEL GATEWAY MASK IP DIP PORT DPORT DCHP NAME UART MAC VER; do
  wait_for "rx udp .*<4E:17:C6:12:01:0A>,<$TOVIK_PC_MAC>,AT+$keyword=?" 20 ||
    fail "the read-all sent no AT+$keyword=? to the module"
done
sleep 2  # the last answer into its field

wine_desktop_keys ctrl+s
# The module's values as the window keeps them: texts as read, the lists' choices as indexes.
expected="$work/expected.ini"
printf '%s\r\n' '[CFG]' Model=0 GateWay=198.18.0.254 Mask=255.254.0.0 IP=198.18.1.10 DIP=198.18.0.1 \
  Port=4001 DPort=6001 BaudRate=11 DataBit=0 StopBit=1 Parity=2 MAC=4E:17:C6:12:01:0A >"$expected"
# Each key is written on its own (into a new file renamed over the old), so the file grows to its
# whole content.
for _ in $(seq 100); do
  cmp -s "$expected" "$work/app/CFG.ini" && break
  sleep 0.1
done
cmp "$expected" "$work/app/CFG.ini" || {
  od -c "$work/app/CFG.ini" | head -n 40 >&2 || true
  fail "CFG.ini beside the program does not hold the module's values"
}
# A second copy meets the first one's mutex: it shows its box (answered at once through the dialog
# log, which Wine reaches on its Z: drive) and ends, and the first one runs on.
box_log="$work/second-copy.log"
(cd "$work/app" && TOVIK_DIALOG_LOG="Z:${box_log//\//\\}" wine_desktop_in wine tovik.exe --lang zh \
  >"$work/second.log" 2>&1 </dev/null) || fail "the second copy ended with status $?"
[ "$(cat "$box_log" 2>/dev/null)" = "$(printf 'Vorlan\t程序已经运行!')" ] ||
  fail "the second copy did not show its box: $(cat "$box_log" 2>/dev/null)"
ip netns exec "$TOVIK_NS_PC" cat /proc/net/udp | grep -q ':1388 ' || fail "the first copy ended"
echo "WindowTest: passed"
