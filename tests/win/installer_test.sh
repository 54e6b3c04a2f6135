#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own made fresh
# beside the installer: a silent install puts the saver into System32 and
# writes the Apps & Features entry, the current screen saver and the
# settings shortcut, which opens the set-up dialog; the installed saver
# shows the title; a silent uninstall takes all of that away again but
# leaves the user's settings. Then once through the installer's pages with
# its check box unticked, and the stage with administrator rights alone,
# which must leave the user's screen saver to the stage the user runs; then
# with a file it must write held open by another program, which the
# installer must name, with what to do, and tell by its exit code.
# Wine has no elevation prompt and one account: that the current screen
# saver reaches the account that started the installer when another
# account's password is typed at the prompt, only a real Windows shows.
#   installer_test.sh RAVELMOOR-VERSION-SETUP.EXE RAVELMOOR.SCR RAVELMOOR-RENDER
# RAVELMOOR.SCR is the build's saver, which the installer holds stripped of
# its debug data; RAVELMOOR-RENDER, the Linux build's headless renderer,
# gives the reference frame the show is compared with pixel for pixel.
source "$(dirname "$0")/../lib/prelude.sh"
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
built_scr=$2
render=$3
source "$ravelmoor_lib/wine.sh"
strip=${STRIP:-x86_64-w64-mingw32-strip}

# A prefix of its own, made new for every run.
WINEPREFIX=$(dirname "$setup")/wineprefix-installer
export WINEPREFIX
rm -rf "$WINEPREFIX"
begin_checks
at_exit stop_wineserver
started=$SECONDS
start_xvfb 1024x768
xdotool mousemove 500 400
wine_prefix
echo "(fresh Wine prefix in $((SECONDS - started)) s)"

drive_c=$WINEPREFIX/drive_c
scr=$drive_c/windows/system32/ravelmoor.scr
uninstaller=$drive_c/Program\ Files/Ravelmoor/Uninstall.exe
settings_exe=$drive_c/Program\ Files/Ravelmoor/ravelmoor-settings.exe
settings_link=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Ravelmoor\ settings.lnk
read_shortcut=$(dirname "$built_scr")/tests/win/read_shortcut.exe
window_message=$(dirname "$built_scr")/tests/win/window_message.exe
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
install_once() {
  local rc=0
  timeout 300 wine "$setup" /S </dev/null >/dev/null 2>&1 || rc=$?
  [ "$rc" = 0 ] || [ -e "$scr" ] || return "$wine_never_ran"
  return "$rc"
}
install_silently() {
  local rc=0
  wine_attempts "the installer" install_once || rc=$?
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
if [ -f "$settings_exe" ]; then
  cmp -s "$settings_exe" "$stripped" || fail "ravelmoor-settings.exe is not the saver"
else
  fail "no ravelmoor-settings.exe in Program Files\\Ravelmoor"
fi
[ ! -e "$drive_c/windows/syswow64/ravelmoor.scr" ] || fail "the saver landed in SysWOW64 too"
[ -f "$uninstaller" ] || fail "no uninstaller in Program Files\\Ravelmoor"

echo "--- the installer and the uninstaller show the saver's icon; each starts as the user who runs it"
committed_icon=$repo/packaging/windows/ravelmoor.ico
for exe in "$setup" "$uninstaller"; do
  # wrestool pads what it writes with zeros after the last image.
  wrestool -x --type=group_icon "$exe" >"$work/icon.ico" 2>/dev/null || true
  cmp -s -n "$(stat -c %s "$committed_icon")" "$work/icon.ico" "$committed_icon" ||
    fail "the icon of $(basename "$exe") is not packaging/windows/ravelmoor.ico"
done

manifest=$(wrestool -x --raw --type=24 "$setup" 2>/dev/null || true)
# The rights are asked for by its second stage, through the system's prompt;
# the first one writes the current screen saver of the user who started it.
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" ||
  fail "the installer's manifest does not start it as the user who runs it"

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
# In KiB: the saver, its copy for the settings shortcut, and the
# uninstaller, which is far smaller.
if [ -z "$size" ] || [ $((size)) -lt $((2 * scr_kib)) ] || [ $((size)) -gt $((2 * scr_kib + 1024)) ]; then
  fail "EstimatedSize is '$size' for a saver of $scr_kib KiB and its copy"
fi
[ -z "$(timeout 60 wine reg query "$uninstall_key" /reg:32 2>/dev/null | tr -d '\r' | grep DisplayName)" ] ||
  fail "the entry is in the 32-bit view as well"

echo "--- the current screen saver and the settings shortcut"
expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\System32\ravelmoor.scr'
if [ -f "$settings_link" ]; then
  # The shell starts a .scr with "%1" /S whatever a shortcut says; the
  # shortcut must start a program, with /c.
  link=$(timeout 60 wine "$read_shortcut" 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Ravelmoor settings.lnk' 2>/dev/null | tr -d '\r')
  link_value() { sed -n "s/^$1=//p" <<<"$link"; }
  [ "$(link_value target)" = 'C:\Program Files\Ravelmoor\ravelmoor-settings.exe' ] ||
    fail "the shortcut's target is '$(link_value target)', not C:\\Program Files\\Ravelmoor\\ravelmoor-settings.exe"
  [ "$(link_value arguments)" = /c ] || fail "the shortcut's arguments are '$(link_value arguments)', not /c"
else
  fail "no 'Ravelmoor settings' shortcut in the Start menu"
fi

echo "--- the installed saver with /s shows the title"
title_reference
# The user's settings, which the uninstaller must leave.
mkdir -p "$(dirname "$ini")"
printf '%s\r\n' "[GRAPHICS]" "SPEED=17" >"$ini"
shown=0
title_or_gone() { if title_matches; then shown=1; else gone "$show"; fi; }
show_once() {
  timeout 300 wine 'C:\windows\system32\ravelmoor.scr' /s >"$work/show.log" 2>&1 &
  show=$!
  pids+=("$show")
  # The first program with windows in a new prefix builds Wine's font cache.
  wait_until 120 title_or_gone || true
  alive "$show" || [ -s "$work/show.log" ] || return "$wine_never_ran"
}
wine_attempts "the installed saver" show_once || true
if [ "$shown" = 1 ]; then
  keep "$work/shot.png" win-installed-show.png
else
  fail "the installed saver never showed the title as the renderer draws it"
fi
alive "$show" || fail "the installed saver ended by itself: $(cat "$work/show.log")"
xdotool key space
wait_until 30 gone "$show" || fail "a key did not end the installed saver"

echo "--- the settings shortcut, opened as the shell opens it, shows the set-up dialog and not the show"
setup_open() { timeout 60 wine "$window_message" RavelmoorSetup text 103 >/dev/null 2>&1; }
timeout 120 wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Ravelmoor settings.lnk' \
  </dev/null >"$work/shortcut.log" 2>&1 || fail "the shortcut could not be opened: $(cat "$work/shortcut.log")"
if wait_until 60 setup_open; then
  [ -z "$(xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null)" ] || fail "the shortcut started the show"
  run_message() { timeout 60 wine "$window_message" RavelmoorSetup close >/dev/null 2>&1; }
  run_message || fail "the set-up dialog did not take a close request"
  wait_until 30 eval '! setup_open' || fail "the set-up dialog opened by the shortcut did not close"
else
  fail "the shortcut opened no set-up dialog"
fi

echo "--- a silent uninstall: file, entry, shortcut and screen saver go, the settings stay"
uninstall_silently
[ ! -e "$scr" ] || fail "the uninstaller left ravelmoor.scr in System32"
[ ! -e "$settings_link" ] || fail "the uninstaller left the settings shortcut"
[ ! -e "$settings_exe" ] || fail "the uninstaller left ravelmoor-settings.exe"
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
  keep "$work/setup-page.png" win-installer-page.png
  xdotool key alt+u
  sleep 0.5
  # Install is the default button, and Finish on the last page.
  xdotool key Return
  wait_until 60 eval '[ -f "$scr" ]' || fail "Install on the page installed nothing"
  # The finish page shows the show's castle and gold title down its left
  # side, not the installer tool's stock picture.
  finish_artwork() {
    screenshot "$work/finish-page.png"
    crop "$work/finish-page.png" "$work/finish-side.png" "164x314+$X+$Y"
    [ "$(count_pixels "$work/finish-side.png" "r > 0.9 && g > 0.55 && g < 0.8 && b < 0.2")" -gt 50 ]
  }
  wait_until 60 finish_artwork || fail "the finish page does not show the show's artwork"
  keep "$work/finish-page.png" win-installer-finish.png
  wait_until 60 eval 'xdotool key Return; sleep 1; gone $setup_pid' || fail "the installer did not finish"
else
  fail "the installer showed no window"
fi
expect_value "$desktop_key" SCRNSAVE.EXE "$other"
uninstall_silently
[ ! -e "$scr" ] || fail "the second uninstall left ravelmoor.scr"
expect_value "$desktop_key" SCRNSAVE.EXE "$other"

echo "--- the stage with administrator rights alone installs for every user and leaves the user's screen saver"
timeout 300 wine "$setup" /S /ELEVATED </dev/null >/dev/null 2>&1 || fail "the stage with administrator rights ended with $?"
[ -f "$scr" ] || fail "the stage with administrator rights put no saver into System32"
[ -f "$settings_link" ] || fail "the stage with administrator rights made no settings shortcut"
expect_value "$desktop_key" SCRNSAVE.EXE "$other"

echo "--- a file another program holds: the installer names it, says what to do, and its code says which"
hold_file=$(dirname "$built_scr")/tests/win/hold_file.exe
# The file held | how the installer runs | the code it ends with | the line
# of its message that names the file (its pages only: a silent one shows none)
refused_cases=(
  'C:\windows\system32\ravelmoor.scr|pages|10|C:\windows\System32\ravelmoor.scr'
  'C:\Program Files\Ravelmoor\ravelmoor-settings.exe|silent|11|'
)
message_lines() { timeout 60 wine "$window_message" '#32770' text 65535 2>/dev/null | tr -d '\r'; }
names_file() { message_lines | grep -Fqx -- "$1"; }
for row in "${refused_cases[@]}"; do
  IFS='|' read -r held how code named <<<"$row"
  timeout 600 wine "$hold_file" "$held" >"$work/hold.log" 2>&1 &
  hold_pid=$!
  pids+=("$hold_pid")
  if ! wait_until 60 grep -q held "$work/hold.log"; then
    fail "$held could not be held: $(cat "$work/hold.log")"
    kill "$hold_pid" 2>/dev/null
    continue
  fi
  if [ "$how" = silent ]; then
    rc=0
    timeout 300 wine "$setup" /S </dev/null >/dev/null 2>&1 || rc=$?
    [ "$rc" = "$code" ] || fail "the silent install with $held held ended with $rc, not $code"
  else
    timeout 300 wine "$setup" >"$work/setup.log" 2>&1 &
    setup_pid=$!
    pids+=("$setup_pid")
    if wait_until 120 eval '[ -n "$(setup_window)" ]'; then
      eval "$(xdotool getwindowgeometry --shell "$(setup_window)")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
      sleep 1
      xdotool key Return
      if wait_until 120 names_file "$named"; then
        message_lines >"$work/refused.txt"
        grep -qx 'Installing Ravelmoor with administrator rights failed\.' "$work/refused.txt" ||
          fail "the message does not begin with what failed: $(cat "$work/refused.txt")"
        grep -qx 'Another program may have the file open: close it, or restart Windows, and run the installer again\.' \
          "$work/refused.txt" || fail "the message does not say what to do: $(cat "$work/refused.txt")"
        screenshot "$work/refused.png"
        keep "$work/refused.png" win-installer-refused.png
      else
        fail "the installer's message does not name $named: $(message_lines)"
      fi
      # OK on the message, then the installer ends on its page.
      wait_until 60 eval 'xdotool key Return; sleep 1; gone $setup_pid' || fail "the installer did not end after its message"
      rc=$(exit_code_of "$setup_pid")
      [ "$rc" = "$code" ] || fail "the install with $held held ended with $rc, not $code"
    else
      fail "the installer showed no window"
    fi
  fi
  kill "$hold_pid" 2>/dev/null
  wait "$hold_pid" 2>/dev/null || true
done

uninstall_silently
[ ! -e "$scr" ] || fail "the third uninstall left ravelmoor.scr"

ls -l "$setup" | awk '{printf "(installer: %s bytes)\n", $5}'
echo "(installer test: $((SECONDS - started)) s)"
finish_checks "installer"
