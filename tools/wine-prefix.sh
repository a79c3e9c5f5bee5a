#!/usr/bin/env bash
# Creates (once) the Wine prefix the Windows tests and the program run in:
# code page 936, 宋体/SimSun mapped to WenQuanYi Zen Hei, shell folders kept
# inside the prefix, no crash dialogs. Usage: wine-prefix.sh <prefix dir>
set -euo pipefail
prefix=$(realpath -m "$1")
[ -f "$prefix/.tv-ready" ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# TV_WINE picks the Wine loader: the private 32-bit Wine makes a win32 prefix.
wine=${TV_WINE:-/usr/lib/wine/wine64}
server=/usr/lib/wine/wineserver

run_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi
}

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
run_display "$wine" wineboot -i >/dev/null 2>&1 || true

# The registry only keeps UTF-16 .reg files intact for non-ASCII key names.
reg_utf8=$(mktemp); reg_utf16="$prefix/tv-settings.reg"
cat >"$reg_utf8" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"宋体"="WenQuanYi Zen Hei"
"SimSun"="WenQuanYi Zen Hei"
"新宋体"="WenQuanYi Zen Hei"
"NSimSun"="WenQuanYi Zen Hei"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"winemenubuilder.exe"=""
REG
{ printf '\xff\xfe'; sed 's/$/\r/' "$reg_utf8" | iconv -f UTF-8 -t UTF-16LE; } >"$reg_utf16"
rm -f "$reg_utf8"
run_display "$wine" regedit /S "$(WINEPREFIX="$prefix" "$wine" winepath -w "$reg_utf16" 2>/dev/null)" >/dev/null 2>&1
"$server" -w || true

# Wine links the user's shell folders to $HOME; tests write to the desktop,
# so it must be a folder of this prefix, not the developer's home.
for link in "$prefix"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm "$link"; mkdir -p "$link"; fi
done
touch "$prefix/.tv-ready"
