# Sourced by the scripts that make Wine prefixes (64-bit and 32-bit).
#
# tv_wine_settings_file <out.reg> [bare]: writes tools/wine-settings.reg as
# the UTF-16 file regedit needs (it only keeps non-ASCII key names intact in
# UTF-16): import it with `<wine> regedit /S <windows path of out.reg>`.
# bare leaves out the font replacements (the stand-in for 宋体).
# tv_wine_settings_stamp: a checksum of the settings, so a prefix made with
# older settings can tell it must be made again.
tv_wine_settings_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-settings.reg"

tv_wine_settings_file() {
  local drop='/^\[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements\]/,/^$/d'
  [ "${2:-}" = bare ] || drop=''
  { printf '\xff\xfe'; sed -e "$drop" -e 's/$/\r/' "$tv_wine_settings_source" | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

tv_wine_settings_stamp() {
  sha256sum "$tv_wine_settings_source" | cut -c1-16
}
