#!/usr/bin/env bash
# Checks that ravelmoor.scr is one self-contained Windows GUI program: it
# must import nothing but DLLs that every Windows system has, and carry its
# icon, id 1, from 16 to 256 pixels.
#   check_scr.sh build-win/ravelmoor.scr
source "$(dirname "$0")/../lib/prelude.sh"
scr=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

begin_checks
headers=$("$objdump" -p "$scr")

system_dlls="kernel32.dll user32.dll gdi32.dll winmm.dll dwmapi.dll msvcrt.dll comctl32.dll comdlg32.dll shell32.dll uxtheme.dll ole32.dll"
grep -q "Subsystem.*(Windows GUI)" <<<"$headers" || fail "$scr is not a GUI-subsystem program"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "no imports found in $scr"
for dll in $imports; do
  grep -qw -- "$dll" <<<"$system_dlls" || fail "$scr imports $dll, which is not a system DLL"
done

# Explorer shows the icon group with the lowest id, the windows load id 1;
# it is to be the committed icon, made from the show's pictures.
icon_sizes=""
icon=$work/icon.ico
committed_icon=$repo/packaging/windows/ravelmoor.ico
groups=$(wrestool -l --type=group_icon "$scr" | sed -n 's/.*--name=\([^ ]*\).*/\1/p' | tr -d "'")
if [ "$(head -n1 <<<"$groups")" != 1 ]; then
  fail "$scr has no icon with id 1 first (icon groups: $(echo $groups))"
else
  # icotool reads the PNG image of an icon only from a file.
  wrestool -x --type=group_icon --name=1 "$scr" >"$icon"
  icon_sizes=$(icotool -l "$icon" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | tr '\n' ' ')
  for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    grep -qw -- "$size" <<<"$icon_sizes" || fail "the icon of $scr has no $size image (it has: $icon_sizes)"
  done
  # wrestool pads what it writes with zeros after the last image.
  cmp -s -n "$(stat -c %s "$committed_icon")" "$icon" "$committed_icon" ||
    fail "the icon of $scr is not packaging/windows/ravelmoor.ico"
fi
echo "$scr: GUI program importing only $(echo $imports); icon 1 at $icon_sizes"
finish_checks "self-contained .scr"
