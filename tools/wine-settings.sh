# Sourced by the scripts that make Wine prefixes (64-bit and 32-bit).
#
# tv_wine_settings_file <out.reg>: writes tools/wine-settings.reg as the
# UTF-16 file regedit needs (it only keeps non-ASCII key names intact in
# UTF-16): import it with `<wine> regedit /S <windows path of out.reg>`.
# tv_wine_settings_stamp: a checksum of the settings, so a prefix made with
# older settings can tell it must be made again.
tv_wine_settings_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-settings.reg"

tv_wine_settings_file() {
  { printf '\xff\xfe'; sed 's/$/\r/' "$tv_wine_settings_source" | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

tv_wine_settings_stamp() {
  sha256sum "$tv_wine_settings_source" | cut -c1-16
}
