#!/usr/bin/env bash
# Checks that ravelmoor.scr is one self-contained Windows GUI program: it
# must import nothing but DLLs that every Windows system has.
#   check_scr.sh build-win/ravelmoor.scr
set -euo pipefail
scr=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
headers=$("$objdump" -p "$scr")

system_dlls="kernel32.dll user32.dll gdi32.dll winmm.dll dwmapi.dll msvcrt.dll comctl32.dll comdlg32.dll shell32.dll uxtheme.dll"
failures=0
grep -q "Subsystem.*(Windows GUI)" <<<"$headers" || {
  echo "FAIL: $scr is not a GUI-subsystem program"
  failures=$((failures + 1))
}
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imports found in $scr"; exit 1; }
for dll in $imports; do
  if ! grep -qw -- "$dll" <<<"$system_dlls"; then
    echo "FAIL: $scr imports $dll, which is not a system DLL"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "$scr: GUI program importing only $(echo $imports)"
