#!/usr/bin/env bash
# shellcheck disable=SC2088 # (a tilde in the pages' own text, never expanded)
# The manual pages of each system, from the one source docs/*.1 (cmake/manual-for.awk): the
# Windows pages speak of Windows only and say what a Windows user does; the Linux pages still hold
# their Linux facts and nothing of Windows. Where the Windows build wrote its web pages
# (build-windows/bin, or $TOVIK_WINDOWS_BIN), those shipped pages are held to the same rule.
# Skipped (status 77) without mandoc.
set -euo pipefail
source=$(cd "$(dirname "$0")/../../.." && pwd)
command -v mandoc >/dev/null || { echo "ManualPages: skipped: needs mandoc"; exit 77; }

failed=0
fail() {
  echo "ManualPages: $*" >&2
  failed=1
}
# A page as one line of text: no wrapping to split a phrase, minus signs as hyphens.
text_of() {  # os page
  awk -v os="$1" -f "$source/cmake/manual-for.awk" "$source/docs/$2.1" |
    mandoc -Tutf8 -Owidth=1000 | col -b | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g' | tr -s ' \n\t' ' '
}
html_text() {  # file
  sed 's/<[^>]*>//g; s/&amp;/\&/g; s/&lt;/</g; s/&gt;/>/g; s/&#x2212;/-/g; s/&#x2010;/-/g; s/&#[0-9]*;/ /g' "$1" |
    tr -s ' \n\t' ' '
}
# What a Windows page must not say: Linux's options, folders, groups, signals and devices.
unix_only=("QT OPTIONS" "~/.config" "~/.local" "usermod" "dialout" "XDG" "SIGINT" "SIGTERM"
  "/dev/tty" "kill -9" "sudo" "/proc" "iptables" "/usr/")
windows_only=("%APPDATA%" "%LOCALAPPDATA%" "taskkill" "Task Manager" "Ctrl+Break" "COM3"
  "Run as administrator")
holds() {  # name text phrase...
  local name=$1 text=$2 phrase
  shift 2
  for phrase in "$@"; do
    [[ "$text" == *"$phrase"* ]] || fail "$name does not say \"$phrase\""
  done
}
lacks() {  # name text phrase...
  local name=$1 text=$2 phrase
  shift 2
  for phrase in "$@"; do
    [[ "$text" != *"$phrase"* ]] || fail "$name says \"$phrase\""
  done
}

windows_tovik=$(text_of windows tovik)
windows_cli=$(text_of windows tovik-cli)
lacks "Windows tovik page" "$windows_tovik" "${unix_only[@]}"
lacks "Windows tovik-cli page" "$windows_cli" "${unix_only[@]}"
holds "Windows tovik page" "$windows_tovik" "tovik.exe" "%APPDATA%\\tovik\\CFG.ini" "COM3" \
  "Run as administrator" "HKEY_CURRENT_USER\\Software\\Tovik"
holds "Windows tovik-cli page" "$windows_cli" "%APPDATA%\\tovik\\CFG.ini" \
  "%LOCALAPPDATA%\\tovik\\journal.jsonl" "--serial COM3" "Ctrl+C" "Ctrl+Break" "Task Manager" \
  "taskkill" "netsh advfirewall firewall add rule"

linux_tovik=$(text_of linux tovik)
linux_cli=$(text_of linux tovik-cli)
holds "Linux tovik page" "$linux_tovik" "tovik [QT OPTIONS]" "~/.config/tovik/tovik.conf" \
  "sudo usermod -aG dialout" "\$XDG_CONFIG_HOME/tovik/CFG.ini" "-platform NAME"
holds "Linux tovik-cli page" "$linux_cli" "SIGINT or SIGTERM" "/dev/ttyUSB0" \
  "~/.local/state/tovik/journal.jsonl" "kill -9" "\$XDG_STATE_HOME" "completion (bash | zsh | fish)" \
  "iptables-save" "/proc"
lacks "Linux tovik page" "$linux_tovik" "${windows_only[@]}"
lacks "Linux tovik-cli page" "$linux_cli" "${windows_only[@]}"

shipped="${TOVIK_WINDOWS_BIN:-$source/build-windows/bin}"
for page in tovik tovik-cli; do
  if [ -f "$shipped/$page.html" ]; then
    html=$(html_text "$shipped/$page.html")
    lacks "shipped $page.html" "$html" "${unix_only[@]}"
    holds "shipped $page.html" "$html" "%APPDATA%" "COM3"
  fi
done
[ "$failed" = 0 ] || exit 1
echo "ManualPages: passed"
