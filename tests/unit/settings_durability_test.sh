#!/usr/bin/env bash
# A settings write is durable when it returns: the new file's bytes are
# synced before the rename, and the folder is synced after it, so a power
# loss cannot bring back the old name. Seen from outside, in the system
# calls of a real write.
#   settings_durability_test.sh SETTINGS_WRITER_CHILD
source "$(dirname "$0")/../lib/prelude.sh"
writer=$1

begin_checks

# LeakSanitizer cannot work in a traced process; the sanitizer build's
# writer runs here without it.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
strace -f -qq -e trace=openat,fsync,rename,renameat,renameat2,close -o "$work/calls" \
  "$writer" "$work/RAVELMOOR.INI" keys A 1

awk -v folder="$work" -v file="$work/RAVELMOOR.INI" '
  # fd of the temporary file, fd of the folder opened after the rename
  /openat\(.*\.tmp-.*O_CREAT/ { match($0, /= [0-9]+$/); tmp = substr($0, RSTART + 2) }
  tmp != "" && $0 ~ "fsync\\(" tmp "\\) += 0" && !renamed { file_synced = 1 }
  /rename/ && index($0, "\"" file "\") = 0") { renamed = 1 }
  renamed && index($0, "\"" folder "\", O_RDONLY") && /O_DIRECTORY/ {
    match($0, /= [0-9]+$/); dir = substr($0, RSTART + 2)
  }
  renamed && dir != "" && $0 ~ "fsync\\(" dir "\\) += 0" { folder_synced = 1 }
  END {
    if (!file_synced) { print "the new file was not synced before the rename"; exit 1 }
    if (!renamed) { print "no rename over the settings file"; exit 1 }
    if (!folder_synced) { print "the folder was not synced after the rename"; exit 1 }
  }' "$work/calls" || fail "the system calls of the write are not in that order (see scratch/calls)"
finish_checks durability
