#!/bin/sh
# Prepares (lock) or removes (unlock) a folder that nobody may write into,
# holding an earlier patch for class row 0. Root ignores mode bits, so the
# folder is also made immutable where the machine allows it; the test checks
# whether the folder really refuses writes and skips when it does not.
set -u
action=$1 folder=$2
chattr -i "$folder" 2>/dev/null
chmod -R u+w "$folder" 2>/dev/null
rm -rf "$folder"
[ "$action" = unlock ] && exit 0
mkdir -p "$folder"
printf 'earlier output' > "$folder/sprite(鬼剑士无时装修改补丁).NPK"
chmod 555 "$folder"
chattr +i "$folder" 2>/dev/null
exit 0
