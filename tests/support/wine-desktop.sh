# Shared by the Windows window test and scripts/screenshot --windows (sourced, not run): a Wine
# prefix of the caller's own, in a network namespace, showing a program in a Wine virtual desktop
# on an Xvfb display of its own. In Wine 8 the wineserver creates the program's sockets, so it is
# started inside the namespace; every Wine process of this prefix then lives there.
#
#   wine_desktop_start WORK NS PROGRAM [ARG...]
#       WORK: an empty folder for the prefix, the display's lock and the program's copy; NS: the
#       network namespace (empty: none); PROGRAM is copied into WORK/app, so CFG.ini lands there,
#       or, with WINE_DESKTOP_IN_PLACE=1, run from its own folder (an installed copy).
#       Sets WINE_DESKTOP_WINDOW (the desktop's X window), WINE_DESKTOP_PID and DISPLAY.
#       WINE_DESKTOP_SIZE (set after sourcing) is the screen's size; WINE_DESKTOP_DPI, when set,
#       its dots per inch (as Windows' display settings set them).
#   wine_desktop_click X Y      a left click at desktop coordinates
#   wine_desktop_keys KEY...    key strokes to the desktop (xdotool names: ctrl+s)
#   wine_desktop_stop           ends the program, the wineserver and the display

WINE_DESKTOP_SIZE=1024x768
# No Mono or Gecko (the prefix would ask to download them), and no menu entries in the home.
WINE_DESKTOP_DLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_desktop_in() {
  if [ -n "$WINE_DESKTOP_NS" ]; then
    ip netns exec "$WINE_DESKTOP_NS" "$@"
  else
    "$@"
  fi
}

# Chinese shows as boxes until the faces Windows programs ask for are mapped to one with CJK
# glyphs; title-bar symbols come from fonts-wine.
wine_desktop_fonts() {
  local reg="$WINE_DESKTOP_WORK/fonts.reg" face
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n' >"$reg"
  for face in "MS Sans Serif" "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" Tahoma SimSun \
    "Microsoft YaHei"; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face" >>"$reg"
  done
  wine_desktop_in wine regedit /S "$reg" >/dev/null 2>&1
}

wine_desktop_start() {
  WINE_DESKTOP_WORK=$1 WINE_DESKTOP_NS=$2
  local program=$3
  shift 3
  export WINEPREFIX="$WINE_DESKTOP_WORK/prefix" WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES=$WINE_DESKTOP_DLLOVERRIDES
  local displayfd="$WINE_DESKTOP_WORK/display"
  Xvfb -displayfd 3 -screen 0 "${WINE_DESKTOP_SIZE}x24" -nolisten tcp 3>"$displayfd" \
    >"$WINE_DESKTOP_WORK/xvfb.log" 2>&1 &
  WINE_DESKTOP_XVFB=$!
  for _ in $(seq 100); do
    [ -s "$displayfd" ] && break
    sleep 0.1
  done
  [ -s "$displayfd" ] || { echo "wine desktop: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$displayfd")"
  # A persistent wineserver, and its first process's output kept away from the caller's pipes
  # (Wine's helpers would hold them open).
  mkdir -p "$WINEPREFIX"
  wine_desktop_in wineserver -p
  wine_desktop_in wine cmd /c exit >"$WINE_DESKTOP_WORK/prefix.log" 2>&1 </dev/null
  wine_desktop_fonts
  if [ -n "${WINE_DESKTOP_DPI:-}" ]; then
    wine_desktop_in wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$WINE_DESKTOP_DPI" /f >/dev/null 2>&1
  fi
  # The title bar's symbols are Marlett's, which this Wine does not take from its own data folder.
  [ -f /usr/share/wine/fonts/marlett.ttf ] &&
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  local folder="$WINE_DESKTOP_WORK/app"
  if [ -n "${WINE_DESKTOP_IN_PLACE:-}" ]; then
    folder=$(dirname "$program")
  else
    mkdir -p "$folder"
    cp "$program" "$folder/"
  fi
  (cd "$folder" && wine_desktop_in wine explorer "/desktop=tovik,$WINE_DESKTOP_SIZE" \
    "$(basename "$program")" "$@" >"$WINE_DESKTOP_WORK/program.log" 2>&1 </dev/null) &
  WINE_DESKTOP_PID=$!
  WINE_DESKTOP_WINDOW=""
  for _ in $(seq 300); do
    WINE_DESKTOP_WINDOW=$(xdotool search --name "Wine desktop" 2>/dev/null | head -n1 || true)
    [ -n "$WINE_DESKTOP_WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINE_DESKTOP_WINDOW" ] || { echo "wine desktop: no desktop window" >&2; return 1; }
  xdotool windowfocus --sync "$WINE_DESKTOP_WINDOW" 2>/dev/null || true
}

wine_desktop_click() {
  xdotool mousemove --window "$WINE_DESKTOP_WINDOW" "$1" "$2" click 1
}

wine_desktop_keys() {
  xdotool windowfocus --sync "$WINE_DESKTOP_WINDOW" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}

wine_desktop_stop() {
  [ -n "${WINEPREFIX:-}" ] && wine_desktop_in wineserver -k >/dev/null 2>&1 || true
  [ -n "${WINE_DESKTOP_PID:-}" ] && wait "$WINE_DESKTOP_PID" 2>/dev/null || true
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && kill "$WINE_DESKTOP_XVFB" 2>/dev/null || true
  [ -n "${WINE_DESKTOP_XVFB:-}" ] && wait "$WINE_DESKTOP_XVFB" 2>/dev/null || true
  WINE_DESKTOP_PID="" WINE_DESKTOP_XVFB=""
}
