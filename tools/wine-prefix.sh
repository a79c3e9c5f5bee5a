#!/usr/bin/env bash
# Creates (once) the Wine prefix the Windows tests and the program run in:
# code page 936 (or the language given), the settings of
# tools/wine-settings.reg (宋体 and its other names mapped to a stand-in Song
# face, no crash dialogs), shell folders kept inside the prefix.
# Usage: wine-prefix.sh <prefix dir> [<locale>, zh_CN.UTF-8 unless given;
# C.UTF-8 makes Wine's ANSI code page 1252 and keeps host file names UTF-8]
# [bare: without the stand-in for 宋体, as a player's own Wine may be]
set -euo pipefail
prefix=$(realpath -m "$1")
lang=${2:-zh_CN.UTF-8}
fonts=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-settings.sh"
# Made again when the settings changed since.
stamp=$(tv_wine_settings_stamp)
[ "$lang" = zh_CN.UTF-8 ] || stamp="$stamp $lang"
[ -z "$fonts" ] || stamp="$stamp $fonts"
[ "$(cat "$prefix/.tv-ready" 2>/dev/null)" = "$stamp" ] && exit 0

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG="$lang" LC_ALL="$lang"
# TV_WINE picks the Wine loader: the private 32-bit Wine makes a win32 prefix.
wine=${TV_WINE:-/usr/lib/wine/wine64}
server=/usr/lib/wine/wineserver

run_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi
}

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
run_display "$wine" wineboot -i >/dev/null 2>&1 || true

reg_utf16="$prefix/tv-settings.reg"
tv_wine_settings_file "$reg_utf16" $fonts
run_display "$wine" regedit /S "$(WINEPREFIX="$prefix" "$wine" winepath -w "$reg_utf16" 2>/dev/null)" >/dev/null 2>&1
"$server" -w || true

# Wine links the user's shell folders to $HOME; tests write to the desktop,
# so it must be a folder of this prefix, not the developer's home.
for link in "$prefix"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm "$link"; mkdir -p "$link"; fi
done
echo "$stamp" >"$prefix/.tv-ready"
