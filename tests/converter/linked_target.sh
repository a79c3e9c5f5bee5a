#!/bin/sh
# Prepares (make) or removes (remove) a folder holding an earlier patch
# "real.npk" and a symbolic link "out.npk" to it, made on the host side:
# Wine shows host links to Windows programs but cannot make them.
set -u
action=$1 folder=$2
rm -rf "$folder"
[ "$action" = remove ] && exit 0
mkdir -p "$folder"
printf 'earlier' > "$folder/real.npk"
ln -s real.npk "$folder/out.npk"
