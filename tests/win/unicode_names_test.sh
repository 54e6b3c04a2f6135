#!/usr/bin/env bash
# The Windows screen saver under Wine for a user whose names are outside
# the system's ANSI code page (1252 here): a profile folder C:\users\Иван
# and a music file C:\music\Ночь.wav, chosen in the set-up dialog's file
# picker and named in a UTF-8 settings file; and a settings file written in
# the old ANSI form, whose Latin-1 name still reads right.
#   unicode_names_test.sh RAVELMOOR.SCR
# WINEPREFIX must name a prefix made for the tests. The user's roaming
# folder is moved for the run, as Windows records it (the shell's folder
# settings, which also give Wine its APPDATA variable), and put back after.
source "$(dirname "$0")/../lib/prelude.sh"
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$ravelmoor_lib/wine.sh"
# Wine spells Windows names in the Unix locale's character set: without a
# UTF-8 one no Иван reaches the disk. C.UTF-8 also makes Wine's ANSI code
# page 1252.
export LC_ALL=C.UTF-8

begin_wine_checks
window_message=$(dirname "$scr")/tests/win/window_message.exe
listen_to_sound

# The shell keeps the roaming folder twice: as set (User Shell Folders) and
# as last found (Shell Folders, which Wine rewrites whenever a program asks
# for the folder). Both are put back, or the next test's saver would keep
# its settings under Иван.
explorer='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
reg_appdata() {  # reg_appdata KEY: the AppData value of the key, empty if it has none
  timeout 60 wine reg query "$explorer\\$1" /v AppData 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *AppData *REG_[A-Z_]* *//p'
}
set_appdata() {  # set_appdata KEY TYPE VALUE
  timeout 60 wine reg add "$explorer\\$1" /v AppData /t "$2" /d "$3" /f >/dev/null 2>&1
}
put_appdata_back() {  # put_appdata_back KEY TYPE ORIGINAL
  if [ -n "$3" ]; then
    set_appdata "$1" "$2" "$3" || echo "could not put $1 AppData back to $3" >&2
  else
    timeout 60 wine reg delete "$explorer\\$1" /v AppData /f >/dev/null 2>&1 || true
  fi
}
original_set=$(reg_appdata 'User Shell Folders')
[ -n "$original_set" ] || original_set='%USERPROFILE%\AppData\Roaming'
original_found=$(reg_appdata 'Shell Folders')
music_dir=$WINEPREFIX/drive_c/music
# The test's clean-up runs after the roaming folder is put back, and the
# programs still running are ended first, so none of them writes the
# folder it found after it was put back.
put_back() {
  stop_wineserver
  put_appdata_back 'User Shell Folders' REG_EXPAND_SZ "$original_set"
  put_appdata_back 'Shell Folders' REG_SZ "$original_found"
  rm -rf "$WINEPREFIX/drive_c/users/Иван" "$music_dir"
}
at_exit put_back

start_xvfb 1024x768
xdotool mousemove 500 400
restart_wineserver

set_appdata 'User Shell Folders' REG_EXPAND_SZ 'C:\users\Иван\AppData\Roaming' ||
  fail "could not move the roaming folder"
ini=$WINEPREFIX/drive_c/users/Иван/AppData/Roaming/Ravelmoor/RAVELMOOR.INI
mkdir -p "$music_dir"
night=$music_dir/Ночь.wav
tone_wav "$night" 20

shown_file() {  # the set-up dialog's music file box, as the control says
  timeout 60 wine "$window_message" RavelmoorSetup text 103 2>/dev/null | tr -d '\r'
}
setup_shown() {
  [ "$(program_windows)" -ge 1 ] &&
    timeout 60 wine "$window_message" RavelmoorSetup text 103 >/dev/null 2>&1
}
over_dialog=$(dialog_rect --screen 1024x768 --centre setup titleMiddle)
start_setup() {
  start_until "$work/setup.log" setup_shown /c || { fail "no set-up dialog"; return 1; }
  SETUP_PID=$STARTED_PID
  sleep 1
  # Without a window manager the keys go to the window under the pointer.
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
}
close_setup_with() {  # close_setup_with KEY...: the dialog must end by itself, with code 0
  xdotool key "$@"
  wait_until 30 gone "$SETUP_PID" || { fail "$* did not close the set-up dialog"; return 1; }
  [ "$(exit_code_of "$SETUP_PID")" = 0 ] || fail "the set-up dialog ended with an error after $*"
}

echo "--- /s with the roaming folder under C:\\users\\Иван: the show runs and its settings live there"
rm -rf "$WINEPREFIX/drive_c/users/Иван"
start_saver /s
[ -f "$ini" ] || fail "no settings file at C:\\users\\Иван\\AppData\\Roaming\\Ravelmoor\\RAVELMOOR.INI"
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 in the settings under Иван while the show runs"
[ -z "$(find "$WINEPREFIX/drive_c/users" -path '*\?*' -print -quit)" ] ||
  fail "a folder with question marks for letters was made: $(find "$WINEPREFIX/drive_c/users" -path '*\?*' -print -quit)"
close_with_key space
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

echo "--- C:\\music\\Ночь.wav chosen in the file picker: shown, stored in UTF-8, played"
has_open_dialog() { [ "$(program_windows)" -ge 2 ]; }
# On a busy machine xdotool now and then loses the Cyrillic it types (it
# maps each letter to a spare key for a moment, and Wine may read the key
# before the map). A box that lost every letter of the name is typed into
# once more; a program that dropped them would lose them again.
picked=
for attempt in 1 2; do
  start_setup
  # shellcheck disable=SC2046
  xdotool mousemove $(dialog_rect --screen 1024x768 --centre setup selectMusicButton) click 1
  wait_until 30 has_open_dialog || break
  xdotool mousemove 512 384
  xdotool type --delay 50 'C:\music\Ночь.wav'
  xdotool key Return
  wait_until 30 eval '[ "$(program_windows)" = 1 ]' || fail "the open dialog did not close"
  picked=1
  [ "$attempt" = 1 ] && [ "$(shown_file)" = 'C:\music\.wav' ] || break
  echo "the typed name lost its letters: typed again"
  close_setup_with Escape
  picked=
done
if [ -n "$picked" ]; then
  wait_until 10 eval '[ "$(ini_value PATH)" = "C:\\music\\" ]' || fail "choosing the file did not store PATH"
  [ "$(shown_file)" = 'C:\music\Ночь.wav' ] || fail "the dialog shows '$(shown_file)' for the chosen file"
  screenshot "$work/setup-night.png"
  keep "$work/setup-night.png" win-setup-unicode.png
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
  close_setup_with alt+o
  [ "$(ini_value FILE)" = 'C:\music\Ночь.wav' ] || fail "FILE is '$(ini_value FILE)', not C:\\music\\Ночь.wav in UTF-8"
  [ "$(ini_value PLAY)" = 1 ] || fail "PLAY is not 1 after choosing a file"
else
  fail "the ... button opened no file dialog"
  xdotool key Escape; sleep 1; xdotool key Escape
fi
rm -f "$sound"
start_saver /s
wait_until 60 has_sound || fail "Ночь.wav chosen in the picker was not played"
close_with_key space

echo "--- Ночь.wav named in a UTF-8 settings file: shown in the dialog and played"
write_ini "[MUSIC]" "PLAY=1" 'FILE=C:\music\Ночь.wav'
start_setup
[ "$(shown_file)" = 'C:\music\Ночь.wav' ] || fail "the dialog shows '$(shown_file)' for FILE=C:\\music\\Ночь.wav"
close_setup_with Escape
rm -f "$sound"
start_saver /s
wait_until 60 has_sound || fail "Ночь.wav from the settings file was not played"
close_with_key space

echo "--- an old ANSI settings file: FILE=C:\\music\\été.wav in code page 1252 still reads right"
tone_wav "$music_dir/été.wav" 20
printf '[MUSIC]\r\nPLAY=1\r\nFILE=C:\\music\\\xe9t\xe9.wav\r\n' >"$ini"
rm -f "$sound"
start_saver /s
wait_until 60 has_sound || fail "été.wav named in the ANSI settings file was not played"
close_with_key space
start_setup
[ "$(shown_file)" = 'C:\music\été.wav' ] || fail "the dialog shows '$(shown_file)' for the ANSI été.wav"
close_setup_with alt+o
[ "$(ini_value FILE)" = 'C:\music\été.wav' ] || fail "OK did not store été.wav in UTF-8: '$(ini_value FILE)'"

finish_checks "Windows name"
