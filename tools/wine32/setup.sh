#!/usr/bin/env bash
# Sets up, once, a private 32-bit Wine for running the shipped i686 build on
# a 64-bit-only kernel: Debian's i386 Wine under qemu-user's qemu-i386. On
# success prints the path of its `wine` loader. Where the packages cannot be
# had it prints one line saying why on stderr and exits 3; any other fault
# exits 1.
#
# Nothing of the system changes: packages are fetched with a private APT
# configuration from the mirrors the system already uses and unpacked into a
# cache folder (TV_WINE32_CACHE, default ~/.cache/tarnwick-wine32), one
# folder per version of this recipe, so a second run costs one file test.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# The 32-bit Wine talks to the host's wineserver: both must be one version.
wine_version=$(dpkg-query -W -f='${db:Status-Status} ${Version}' wine64 2>/dev/null | sed -n 's/^installed //p' || true)
recipe=$({ cat "$here/setup.sh" "$here/qemu_fixups.c"; echo "$wine_version"; } | sha256sum | cut -c1-12)
base=$(realpath -m "${TV_WINE32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick-wine32}")
cache="$base/$recipe"
loader="$cache/lib/wine/wine"

[ -f "$cache/ready" ] && { echo "$loader"; exit 0; }

unavailable() {
  echo "32-bit Wine unavailable: $*" >&2
  exit 3
}
fail() {
  echo "32-bit Wine setup failed: $*" >&2
  exit 1
}

i386_packages=("wine32=$wine_version" "wine32-preloader=$wine_version" libxrender1 libxrandr2 libxi6
  libxcursor1 libxcomposite1 libxfixes3 libxinerama1 libxxf86vm1)

for tool in apt-get dpkg-deb gcc ldconfig flock timeout; do
  command -v "$tool" >/dev/null || unavailable "$tool is not installed"
done
[ -n "$wine_version" ] && [ -x /usr/lib/wine/wineserver ] ||
  unavailable "the host's wineserver (package wine64) is missing"

mkdir -p "$base"
exec 9>"$base/lock"
# Another run may be filling the same cache: wait for it rather than race.
flock -w 900 9 || fail "timed out waiting for another run filling $base"
[ -f "$cache/ready" ] && { echo "$loader"; exit 0; }

rm -rf "$cache"
mkdir -p "$cache"
root="$cache/root"
apt="$cache/apt"
log="$cache/setup.log"
mkdir -p "$root" "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d" "$apt/preferences.d" "$apt/log"
: >"$apt/status"

# --- Where to fetch from: the system's own Debian mirrors and keys --------
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || unavailable "cannot tell the Debian release"

# Prints "uri suite signed-by" for every deb source of the system, from both
# the one-line and the deb822 format.
system_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
           keys = "-"; i = 2
           if ($2 ~ /^\[/) {
             while (i <= NF) {
               if ($i ~ /^\[?signed-by=/) { keys = $i; sub(/^\[?signed-by=/, "", keys); sub(/\]$/, "", keys) }
               if ($i ~ /\]$/) { i++; break }
               i++
             }
           }
           print $i, $(i + 1), keys
         }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush(   n, u, s, a, b) {
           if (types ~ /(^| )deb( |$)/ && enabled != "no") {
             n = split(uris, a, " "); split(suites, b, " ")
             for (u = 1; u <= n; u++) for (s in b) print a[u], b[s], (keys == "" ? "-" : keys)
           }
           types = uris = suites = keys = enabled = ""
         }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]/ { next }
         { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
           if (field == "types") types = $0; else if (field == "uris") uris = $0
           else if (field == "suites") suites = $0; else if (field == "signed-by") keys = $0
           else if (field == "enabled") enabled = tolower($0) }
         END { flush() }' "$f"
  done
}

# i386 from the release, its updates and security suites; amd64 qemu-user
# from backports (the release's own qemu 7.2 mixes up threads' TLS).
main_uri=""
while read -r uri suite keys; do
  opts="arch=i386"
  [ "$keys" != "-" ] && opts="$opts signed-by=$keys"
  case "$suite" in
    "$codename") main_uri="$uri"; main_keys="$keys" ;;
    "$codename-updates" | "$codename-security") ;;
    *) continue ;;
  esac
  echo "deb [$opts] $uri $suite main"
done < <(system_sources | sort -u) >"$apt/sources.list"
[ -n "$main_uri" ] || unavailable "no Debian $codename source configured"
opts="arch=amd64"
[ "$main_keys" != "-" ] && opts="$opts signed-by=$main_keys"
echo "deb [$opts] $main_uri $codename-backports main" >>"$apt/sources.list"

cat >"$apt/apt.conf" <<EOF
APT::Architecture "i386";
APT::Architectures { "i386"; "amd64"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Dir::State "$apt";
Dir::State::lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::archives "$apt/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::Etc::preferences "$apt/preferences";
Dir::Etc::preferencesparts "$apt/preferences.d";
Dir::Log "$apt/log";
Acquire::Languages "none";
Acquire::http::Timeout "30";
Acquire::https::Timeout "30";
Acquire::Retries "2";
EOF
export APT_CONFIG="$apt/apt.conf" DEBIAN_FRONTEND=noninteractive

# --- Download ---------------------------------------------------------------
timeout 300 apt-get update -q --error-on=any >>"$log" 2>&1 ||
  unavailable "cannot read the package lists of the Debian mirrors (see $log)"
timeout 900 apt-get install -y -q --download-only "${i386_packages[@]}" >>"$log" 2>&1 ||
  unavailable "cannot download the i386 Wine $wine_version packages (see $log)"
(cd "$apt" && timeout 600 apt-get download -q "qemu-user:amd64/$codename-backports") >>"$log" 2>&1 ||
  unavailable "cannot download qemu-user from $codename-backports (see $log)"

# --- Unpack: every i386 and "all" package into the root, qemu-i386 beside it -
for deb in "$apt"/archives/*.deb; do
  dpkg-deb -x "$deb" "$root" || fail "cannot unpack $(basename "$deb")"
done
dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$cache/qemu-i386" ||
  fail "cannot unpack qemu-i386"
chmod +x "$cache/qemu-i386"
rm -rf "$apt/archives" "$apt"/qemu-user_*.deb "$apt/lists"

# What the packages' maintainer scripts would have done: the library cache,
# and libwine's zlib1.dll, a mingw build marked as a Wine builtin.
echo 'include /etc/ld.so.conf.d/*.conf' >"$root/etc/ld.so.conf"
zlib="$root/usr/i686-w64-mingw32/lib/zlib1.dll"
{ head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } \
  >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

# In every process: fault signals with the trap numbers Wine expects, and
# the address space a kernel would leave free (qemu_fixups.c).
gcc -m32 -O2 -fPIC -shared -nostdlib -Wall -Wextra -o "$root/usr/lib/tv-qemu-fixups.so" \
  "$here/qemu_fixups.c" "$root/lib/i386-linux-gnu/libc.so.6" >>"$log" 2>&1 ||
  fail "cannot build the i386 shim with gcc -m32 (see $log)"
echo /usr/lib/tv-qemu-fixups.so >"$root/etc/ld.so.preload"
ldconfig -r "$root"

# qemu looks every path up inside the root first and falls back to the host,
# also for files it creates. The 32-bit Wine must see the host's fonts and
# their settings, like wine64 (the 宋体 stand-in), so the root's own font
# folder and rules go; and fontconfig must keep its i386 caches in here,
# never in the host's cache folders.
rm -rf "$root/usr/share/fonts" "$root/etc/fonts/conf.d"
mkdir -p "$cache/fontconfig"
sed -i -e '/<cachedir/d' -e "s|</fontconfig>|<cachedir>$cache/fontconfig</cachedir>\n</fontconfig>|" \
  "$root/etc/fonts/fonts.conf"
grep -q "<cachedir>$cache/fontconfig</cachedir>" "$root/etc/fonts/fonts.conf" ||
  fail "cannot point fontconfig at a private cache"

# --- The loader ---------------------------------------------------------------
# Wine takes its own folder from /proc/self/exe and starts every child as
# "<that folder>/wine-preloader <that folder>/wine ...", which the host kernel
# refuses for i386 programs. So qemu runs the real preloader from
# lib/preloader, but inside the root that same path is a link into lib/wine,
# the folder of the host-side wrapper: Wine's folder becomes lib/wine, and
# its children start through the wrapper again. Wine finds its libraries and
# data relative to that folder, and the host's wineserver beside it.
mkdir -p "$cache/lib/wine" "$root$cache/lib"
cp "$root/usr/lib/wine/wine-preloader.static" "$cache/lib/preloader"
ln -s "$cache/lib/wine/wine-preloader" "$root$cache/lib/preloader"
ln -s "$root/usr/lib/i386-linux-gnu" "$cache/lib/i386-linux-gnu"
ln -s "$root/usr/share" "$cache/share"
ln -s /usr/lib/wine/wineserver "$cache/lib/wine/wineserver"
ln -s wine "$cache/lib/wine/wine-preloader"
cat >"$loader" <<EOF
#!/bin/sh
# The private 32-bit Wine (tools/wine32/setup.sh). Called as wine-preloader
# by Wine itself, the first argument is this loader again.
case "\$0" in *-preloader) shift ;; esac
# A 32-bit-only Wine: the 64-bit wineserver would otherwise make a win64 prefix.
export WINEARCH=win32 WINELOADERNOEXEC=1
exec "$cache/qemu-i386" -L "$root" "$cache/lib/preloader" "$root/usr/lib/wine/wine" "\$@"
EOF
chmod +x "$loader"

# The loader's own --version, without the wrapper's WINELOADERNOEXEC
# (which skips Wine's command-line options): no prefix is touched.
version=$(timeout 60 "$cache/qemu-i386" -L "$root" "$cache/lib/preloader" "$root/usr/lib/wine/wine" --version 2>>"$log") || true
[[ "$version" == wine-* ]] || fail "the 32-bit Wine does not start under qemu-i386 (see $log)"
touch "$cache/ready"
echo "$loader"
