#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own made fresh
# beside the installer: a silent install puts the saver into System32 and
# writes the Apps & Features entry, the current screen saver and the
# settings shortcut; the installed saver shows the title; a silent
# uninstall takes all of that away again but leaves the user's settings.
# Then once through the installer's pages with its check box unticked.
#   installer_test.sh RAVELMOOR-VERSION-SETUP.EXE RAVELMOOR.SCR RAVELMOOR-RENDER
# RAVELMOOR.SCR is the build's saver, which the installer holds stripped of
# its debug data; RAVELMOOR-RENDER, the Linux build's headless renderer,
# gives the reference frame the show is compared with pixel for pixel.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
built_scr=$2
render=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb_session.sh"
strip=${STRIP:-x86_64-w64-mingw32-strip}

WINEPREFIX=$(dirname "$setup")/wineprefix-installer
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
begin_checks
cleanup() {
  timeout 30 wineserver -k 2>/dev/null || true
  end_session
}
trap cleanup EXIT

started=$SECONDS
start_xvfb 1024x768
xdotool mousemove 500 400
rm -rf "$WINEPREFIX"
# Wine now and then gives up on a start before it begins; a second go is
# no sign of a fault in the installer.
for attempt in 1 2 3; do
  timeout 300 wineboot -i </dev/null >/dev/null 2>&1 && break
  [ "$attempt" -lt 3 ] || { echo "wineboot could not make the Wine prefix" >&2; exit 1; }
done
echo "(fresh Wine prefix in $((SECONDS - started)) s)"

drive_c=$WINEPREFIX/drive_c
scr=$drive_c/windows/system32/ravelmoor.scr
uninstaller=$drive_c/Program\ Files/Ravelmoor/Uninstall.exe
settings_link=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Ravelmoor\ settings.lnk
appdata=$drive_c/users/$(id -un)/AppData/Roaming
ini=$appdata/Ravelmoor/RAVELMOOR.INI
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ravelmoor'
desktop_key='HKCU\Control Panel\Desktop'

# reg_value KEY NAME: the value's data as `reg query` prints it, or nothing.
reg_value() {
  { timeout 60 wine reg query "$1" /v "$2" /reg:64 2>/dev/null || true; } | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# Now and then Wine exits at once, with an error, without having started
# the program at all: such a start is made again, at most twice, and said so.
install_silently() {
  local attempt rc
  for attempt in 1 2 3; do
    rc=0
    timeout 300 wine "$setup" /S </dev/null >/dev/null 2>&1 || rc=$?
    if [ "$rc" = 0 ] || [ -e "$scr" ] || [ "$attempt" = 3 ]; then break; fi
    echo "(Wine ended with $rc before the installer did anything; starting it again)"
  done
  [ "$rc" = 0 ] || fail "the silent install ended with $rc"
}
# The uninstaller copies itself away and runs from there, so wine returns
# before it is done: the test waits for the folder it leaves empty to go.
uninstall_silently() {
  timeout 120 wine "$uninstaller" /S </dev/null >/dev/null 2>&1 || true
  wait_until 120 eval '[ ! -e "$(dirname "$uninstaller")" ]' ||
    fail "the uninstaller left $(dirname "$uninstaller")"
}

echo "--- a silent install"
install_silently
# The installer's copy is stripped keeping the link's time in its header.
pe_header=$(od -An -tu4 -j60 -N4 "$built_scr" | tr -d ' ')
link_time=$(od -An -tu4 -j$((pe_header + 8)) -N4 "$built_scr" | tr -d ' ')
stripped=$work/ravelmoor.scr
SOURCE_DATE_EPOCH=$link_time "$strip" -o "$stripped" "$built_scr"
if [ -f "$scr" ]; then
  cmp -s "$scr" "$stripped" || fail "the installed saver differs from the built one, stripped"
else
  fail "no ravelmoor.scr in the prefix's windows/system32"
fi
[ ! -e "$drive_c/windows/syswow64/ravelmoor.scr" ] || fail "the saver landed in SysWOW64 too"
[ -f "$uninstaller" ] || fail "no uninstaller in Program Files\\Ravelmoor"

echo "--- the installer and the uninstaller show the saver's icon; the installer asks for administrator rights"
committed_icon=$here/../../packaging/windows/ravelmoor.ico
for exe in "$setup" "$uninstaller"; do
  # wrestool pads what it writes with zeros after the last image.
  wrestool -x --type=group_icon "$exe" >"$work/icon.ico" 2>/dev/null || true
  cmp -s -n "$(stat -c %s "$committed_icon")" "$work/icon.ico" "$committed_icon" ||
    fail "the icon of $(basename "$exe") is not packaging/windows/ravelmoor.ico"
done

manifest=$(wrestool -x --raw --type=24 "$setup" 2>/dev/null || true)
grep -q 'requestedExecutionLevel level="requireAdministrator"' <<<"$manifest" ||
  fail "the installer's manifest does not ask for administrator rights"

echo "--- the Apps & Features entry, in the 64-bit view"
version=$(basename "$setup" | sed -n 's/^ravelmoor-\(.*\)-setup\.exe$/\1/p')
scr_kib=$(( ($(stat -c %s "$scr") + 1023) / 1024 ))
expect_value() {  # expect_value KEY NAME DATA
  local got
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is '$got', not '$3'"
}
expect_value "$uninstall_key" DisplayName "Ravelmoor"
expect_value "$uninstall_key" DisplayVersion "$version"
expect_value "$uninstall_key" Publisher "The Ravelmoor authors"
expect_value "$uninstall_key" DisplayIcon 'C:\windows\System32\ravelmoor.scr,0'
expect_value "$uninstall_key" UninstallString '"C:\Program Files\Ravelmoor\Uninstall.exe"'
size=$(reg_value "$uninstall_key" EstimatedSize)
# In KiB: the saver and the uninstaller, which is far smaller.
if [ -z "$size" ] || [ $((size)) -lt "$scr_kib" ] || [ $((size)) -gt $((scr_kib + 1024)) ]; then
  fail "EstimatedSize is '$size' for a saver of $scr_kib KiB"
fi
[ -z "$(timeout 60 wine reg query "$uninstall_key" /reg:32 2>/dev/null | tr -d '\r' | grep DisplayName)" ] ||
  fail "the entry is in the 32-bit view as well"

echo "--- the current screen saver and the settings shortcut"
expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\System32\ravelmoor.scr'
if [ -f "$settings_link" ]; then
  # A shell link keeps its target's path and its arguments as UTF-16 text.
  link_text=$(strings -n 2 -el "$settings_link"; strings "$settings_link")
  grep -qi 'system32\\ravelmoor\.scr' <<<"$link_text" || fail "the shortcut does not run the installed saver"
  grep -qx '/c' <<<"$link_text" || fail "the shortcut does not pass /c"
else
  fail "no 'Ravelmoor settings' shortcut in the Start menu"
fi

echo "--- the installed saver with /s shows the title"
QT_QPA_PLATFORM=offscreen "$render" --size 1024x768 --frames 100:100 --out "$work/ref" >/dev/null 2>&1
title_reference "$work/ref/frame-000100.png"
# The user's settings, which the uninstaller must leave.
mkdir -p "$(dirname "$ini")"
printf '%s\r\n' "[GRAPHICS]" "SPEED=17" >"$ini"
shown=0
title_or_gone() { if title_matches; then shown=1; else gone "$show"; fi; }
for attempt in 1 2 3; do
  timeout 300 wine 'C:\windows\system32\ravelmoor.scr' /s >"$work/show.log" 2>&1 &
  show=$!
  pids+=("$show")
  # The first program with windows in a new prefix builds Wine's font cache.
  wait_until 120 title_or_gone || true
  alive "$show" || [ -s "$work/show.log" ] || [ "$attempt" = 3 ] || {
    echo "(Wine ended with $(exit_code_of "$show") before starting the saver; starting it again)"
    continue
  }
  break
done
if [ "$shown" = 1 ]; then
  cp "$work/shot.png" "${INSTALLER_SCREENSHOT_DIR:-$work}/win-installed-show.png" 2>/dev/null || true
else
  fail "the installed saver never showed the title as the renderer draws it"
fi
alive "$show" || fail "the installed saver ended by itself: $(cat "$work/show.log")"
xdotool key space
wait_until 30 gone "$show" || fail "a key did not end the installed saver"

echo "--- a silent uninstall: file, entry, shortcut and screen saver go, the settings stay"
uninstall_silently
[ ! -e "$scr" ] || fail "the uninstaller left ravelmoor.scr in System32"
[ ! -e "$settings_link" ] || fail "the uninstaller left the settings shortcut"
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "the uninstaller left the Apps & Features entry"
[ -z "$(reg_value "$desktop_key" SCRNSAVE.EXE)" ] || fail "the uninstaller left SCRNSAVE.EXE naming Ravelmoor"
if [ -f "$ini" ]; then
  tr -d '\r' <"$ini" | grep -qx 'SPEED=17' || fail "the user's RAVELMOOR.INI lost its SPEED=17"
else
  fail "the uninstaller removed the user's RAVELMOOR.INI"
fi

echo "--- through its pages with the box unticked: another screen saver stays chosen"
other='C:\windows\system32\other.scr'
timeout 60 wine reg add "$desktop_key" /v SCRNSAVE.EXE /d "$other" /f >/dev/null 2>&1
timeout 300 wine "$setup" >"$work/setup.log" 2>&1 &
setup_pid=$!
pids+=("$setup_pid")
setup_window() { xdotool search --onlyvisible --name '^Ravelmoor Setup$' 2>/dev/null | head -n1; }
if wait_until 120 eval '[ -n "$(setup_window)" ]'; then
  # Without a window manager the keys go to the window under the pointer.
  eval "$(xdotool getwindowgeometry --shell "$(setup_window)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 1
  screenshot "$work/setup-page.png"
  cp "$work/setup-page.png" "${INSTALLER_SCREENSHOT_DIR:-$work}/win-installer-page.png" 2>/dev/null || true
  xdotool key alt+u
  sleep 0.5
  # Install is the default button, and Finish on the last page.
  xdotool key Return
  wait_until 60 eval '[ -f "$scr" ]' || fail "Install on the page installed nothing"
  wait_until 60 eval 'xdotool key Return; sleep 1; gone $setup_pid' || fail "the installer did not finish"
else
  fail "the installer showed no window"
fi
expect_value "$desktop_key" SCRNSAVE.EXE "$other"
uninstall_silently
[ ! -e "$scr" ] || fail "the second uninstall left ravelmoor.scr"
expect_value "$desktop_key" SCRNSAVE.EXE "$other"

ls -l "$setup" | awk '{printf "(installer: %s bytes)\n", $5}'
echo "(installer test: $((SECONDS - started)) s)"
finish_checks "installer"
