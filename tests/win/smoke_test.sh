#!/usr/bin/env bash
# The Windows screen saver under Wine on a real X display: what it draws,
# how it ends, the running flag, the music and the last-resort error box.
#   smoke_test.sh RAVELMOOR.SCR [RAVELMOOR-RENDER]
# WINEPREFIX must name a prefix made for the tests. With the Linux build's
# headless renderer, the pictures on screen are compared with its frame
# pixel for pixel.
source "$(dirname "$0")/../lib/prelude.sh"
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=${2:-}
source "$ravelmoor_lib/wine.sh"

begin_wine_checks
listen_to_sound
appdata=$(wine_appdata)
ini=$appdata/Ravelmoor/RAVELMOOR.INI
rm -rf "$appdata/Ravelmoor"
music_dir=$WINEPREFIX/drive_c/music
mkdir -p "$music_dir"
at_exit rm -rf "$music_dir"

start_xvfb 1024x768
xdotool mousemove 500 400
restart_wineserver

echo "--- the dialogs' unit tests, which need windows and so a display"
dialog_tests=$(dirname "$scr")/tests/win/ravelmoor_win_dialog_tests.exe
if [ -f "$dialog_tests" ]; then
  if ! run_to_end 300 "$work/dialog-tests.log" "$dialog_tests"; then
    grep -E "FAILED|Failure|Expected|Which is|actual" "$work/dialog-tests.log" | head -40
    fail "the dialogs' unit tests failed"
  fi
  grep -q "PASSED" "$work/dialog-tests.log" || fail "the dialogs' unit tests reported nothing"
else
  fail "no $dialog_tests next to the screen saver"
fi

reference=""
if [ -n "$render" ] && [ -x "$render" ]; then
  # The same show, headless, at a tick inside the title's hold.
  reference=$(reference_frame 1024x768)
  title_reference "$reference"
else
  echo "(no Linux renderer given: pictures are checked for content, not compared)"
fi

# The title stands at full strength for a few seconds; a screenshot is
# taken until one shows it.
title_shown() {
  if [ -n "$reference" ]; then
    title_matches
  else
    title_screenshot
    [ "$(count_pixels "$work/bg.png" "r + g + b > 0.15")" -gt 5000 ] &&
      [ "$(count_pixels "$work/title.png" "r > 0.6 && g > 0.4")" -gt 500 ]
  fi
}

echo "--- /s: the title over the background, the caption in gold"
start_saver /s
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
if wait_until 60 title_shown; then
  crop "$work/shot.png" "$work/caption.png" 426x150+187+450
  gold=$(count_pixels "$work/caption.png" "r > 0.8 && g > 0.5 && g < 0.8 && b < 0.2")
  [ "$gold" -gt 100 ] || fail "no gold caption under the title ($gold gold pixels)"
else
  fail "the title and background never matched the reference at (299, 344) and (352, 10)"
fi
keep "$work/shot.png" win-show-title.png

echo "--- a second copy opens nothing and clears the flag"
run_to_end 120 "$work/second.log" "$scr" /s && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "second copy ended with $rc"
[ "$(saver_windows)" = 1 ] || fail "a second copy opened a window"
[ "$(running_flag)" = 0 ] || fail "the second copy did not write IS_RUNNING false"

echo "--- mouse: one axis keeps the show, both axes end it"
check_mouse_rule "$SAVER_PID" 30
[ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show ended with an error"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

echo "--- a key ends it, a modifier alone too, and the flag reads 0 afterwards"
start_saver /S
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
close_with_key shift
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after Shift"
start_saver /screen
close_with_key a

echo "--- /s /c shows only the show"
start_saver /s /c
[ "$(saver_windows)" = 1 ] || fail "$(saver_windows) windows visible with /s /c"
[ "$(program_windows)" = 1 ] || fail "$(program_windows) windows of the program visible with /s /c"
close_with_key Escape

echo "--- a log-off, Wine's session end and another program's close request end the show as a key does"
window_message=$(dirname "$scr")/tests/win/window_message.exe
for how in endsession wineboot close; do
  start_saver /s || continue
  case $how in
    wineboot) timeout 120 wineboot --end-session </dev/null >/dev/null 2>&1 || fail "wineboot --end-session failed" ;;
    *) run_to_end 60 "$work/message.log" "$window_message" RavelmoorSaverWindow "$how" ||
         fail "$how was not taken: $(cat "$work/message.log")" ;;
  esac
  wait_until 30 gone "$SAVER_PID" || { fail "$how did not end the show"; continue; }
  [ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show ended with an error after $how"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after $how"
done
start_saver /s
wait_until 60 title_shown || fail "the show after a session's end did not show the title"
close_with_key a

# The set-up dialog, centred on the 1024 x 768 screen as the layout table
# sizes it, and framed in gold along every edge.
setup_box=$(dialog_rect --screen 1024x768 setup window)
is_gold="r > 0.95 && abs(g - 0.667) < 0.03 && b < 0.05"
frame_edges=()
for edge in top bottom left right; do frame_edges+=("$(dialog_rect --screen 1024x768 setup "frame-$edge")"); done
# A place on the dialog away from every control that reacts to the
# pointer: without a window manager the keys go to the window under it.
over_dialog=$(dialog_rect --screen 1024x768 --centre setup titleMiddle)
setup_shown() {
  local edge
  screenshot "$work/setup.png"
  for edge in "${frame_edges[@]}"; do
    crop "$work/setup.png" "$work/setup-edge.png" "$edge"
    [ "$(count_pixels "$work/setup-edge.png" "$is_gold")" = $(($(rect_part "$edge" w) * $(rect_part "$edge" h))) ] ||
      return 1
  done
}
start_setup() {  # start_setup ARGS...; sets SETUP_PID
  start_until "$work/setup.log" setup_shown "$@" || { fail "no gold-framed set-up window for $*"; return 1; }
  SETUP_PID=$STARTED_PID
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
}
close_setup_with() {  # close_setup_with KEY...: the dialog must end by itself, with code 0
  xdotool key "$@"
  wait_until 30 gone "$SETUP_PID" || { fail "$* did not close the set-up dialog"; return 1; }
  local rc
  rc=$(exit_code_of "$SETUP_PID")
  [ "$rc" = 0 ] || fail "the set-up dialog ended with $rc after $*"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the set-up dialog"
}
ini_has() { tr -d '\r' <"$ini" | grep -Fqx -- "$1"; }
expect_ini() {  # expect_ini KEY=VALUE|!KEY...: lines the settings hold, keys without a value
  local line
  for line in "$@"; do
    if [ "${line#!}" != "$line" ]; then
      [ -z "$(ini_value "${line#!}")" ] || fail "the settings have ${line#!}=$(ini_value "${line#!}")"
    else
      ini_has "$line" || fail "the settings lack '$line': $(tr -d '\r' <"$ini" | tr '\n' ' ')"
    fi
  done
}

# What is done in the set-up dialog | the settings it opens on (lines, ";"
# between them; "none": no settings file; "same": as the case before left
# them) | its command line | keys pressed | the key that closes it | what
# the settings hold then (KEY=VALUE lines; !KEY: no value).
setup_cases=(
  'Alt+O stores SPEED, PLAY and FILE|none|/c||alt+o|SPEED=10;PLAY=0;FILE='
  '/c:1234 as the system calls it; Escape closes without writing|[GRAPHICS];SPEED=40;[MUSIC];FILE=C:\music\night.wav|/c:1234||Escape|SPEED=40;FILE=C:\music\night.wav;!PLAY'
  'a stored speed above the range of the bar is written back as 25; a named file ticks PLAY|same|/c 1234||alt+o|SPEED=25;PLAY=1;FILE=C:\music\night.wav'
  'Tab order Cancel, Ok, Play music, Clear, speed bar; the arrow moves the bar by 1|[GRAPHICS];SPEED=3;[MUSIC];FILE=C:\music\night.wav;PLAY=0|/c|Tab Tab Tab Tab Right|alt+o|SPEED=4;PLAY=0'
  'Enter at once presses Cancel, the focused button|[GRAPHICS];SPEED=7|/c||Return|SPEED=7;!FILE'
  'Clear, then OK: an empty FILE and PLAY false|[MUSIC];FILE=C:\music\night.wav;PLAY=1|/c|alt+l|alt+o|FILE=;PLAY=0;SPEED=10'
)
n=0
for row in "${setup_cases[@]}"; do
  IFS='|' read -r what before switch keys closing expected <<<"$row"
  n=$((n + 1))
  echo "--- /c: $what"
  case $before in
    none) rm -rf "$appdata/Ravelmoor" ;;
    same) ;;
    *) IFS=';' read -r -a lines <<<"$before"; mkdir -p "$(dirname "$ini")"; write_ini "${lines[@]}" ;;
  esac
  # shellcheck disable=SC2086
  start_setup $switch || continue
  [ "$n" != 1 ] || keep "$work/setup.png" win-setup.png
  [ "$(running_flag)" = 1 ] || fail "$what: IS_RUNNING is not 1 while the set-up dialog is open"
  [ "$(program_windows)" = 1 ] || fail "$what: $(program_windows) windows of the program visible with $switch"
  [ "$(saver_windows)" = 0 ] || fail "$what: $switch started the show"
  crop "$work/setup.png" "$work/setup-window.png" "$setup_box"
  [ "$(count_pixels "$work/setup-window.png" "$is_gold")" -gt 4000 ] ||
    fail "$what: the set-up window shows too little gold for its title, rules and labels"
  if [ -n "$keys" ]; then
    # shellcheck disable=SC2086
    xdotool key $keys
    sleep 0.5
  fi
  close_setup_with "$closing"
  IFS=';' read -r -a lines <<<"$expected"
  expect_ini "${lines[@]}"
done

echo "--- a log-off while the set-up dialog is open: it ends as Cancel, writing nothing else"
write_ini "[GRAPHICS]" "SPEED=5"
start_setup /c
xdotool key Tab Tab Tab Tab Right
run_to_end 60 "$work/message.log" "$window_message" RavelmoorSetup endsession ||
  fail "the set-up dialog did not take the session's end: $(cat "$work/message.log")"
wait_until 30 gone "$SETUP_PID" || fail "the session's end did not close the set-up dialog"
[ "$(exit_code_of "$SETUP_PID")" = 0 ] || fail "the set-up dialog ended with an error at the session's end"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the session's end"
[ "$(ini_value SPEED)" = 5 ] || fail "the session's end wrote SPEED"

echo "--- the ... button: the open dialog takes a typed name, PATH is stored at once"
write_ini "[GRAPHICS]" "SPEED=9"
# Wine's open dialog adds the default extension only when that file exists.
: >"$music_dir/tune.mid"
start_setup /c
# shellcheck disable=SC2046
xdotool mousemove $(dialog_rect --screen 1024x768 --centre setup selectMusicButton) click 1
has_open_dialog() { [ "$(program_windows)" -ge 2 ]; }
if wait_until 30 has_open_dialog; then
  screenshot "$work/open-dialog.png"
  keep "$work/open-dialog.png" win-open-dialog.png
  xdotool mousemove 512 384
  xdotool type 'C:\music\tune'
  xdotool key Return
  wait_until 30 eval '[ "$(program_windows)" = 1 ]' || fail "the open dialog did not close"
  wait_until 10 ini_has 'PATH=C:\music\' || fail "choosing a file did not store PATH at once"
  [ -z "$(ini_value FILE)" ] || fail "choosing a file wrote FILE before OK"
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
  close_setup_with alt+o
  expect_ini 'FILE=C:\music\tune.mid' "PLAY=1" "SPEED=9" 'PATH=C:\music\'
else
  fail "the ... button opened no file dialog"
  xdotool key Escape; sleep 1; xdotool key Escape
fi

echo "--- the ... button with a stored folder too long for the open dialog: it opens in the nearest one above that fits"
# Wine lets a folder's name run past MAX_PATH, where its open dialog crashes;
# the dialog is given folders of at most MAX_PATH - 12 characters.
long_folder='C:\music\'
fitting=$long_folder
for level in $(seq 100 130); do
  long_folder+="level-$level\\"
  [ "${#long_folder}" -gt 248 ] || fitting=$long_folder
done
windows_to_unix() { local p=${1#C:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }
mkdir -p "$(windows_to_unix "$long_folder")"
: >"$(windows_to_unix "$fitting")tune.mid"
write_ini "[MUSIC]" "PATH=$long_folder"
start_setup /c
# shellcheck disable=SC2046
xdotool mousemove $(dialog_rect --screen 1024x768 --centre setup selectMusicButton) click 1
if wait_until 30 has_open_dialog; then
  sleep 1  # for the picture: the dialog lists the folder after it shows
  screenshot "$work/open-dialog-long.png"
  keep "$work/open-dialog-long.png" win-open-dialog-long-folder.png
  # A name without a folder is taken in the folder the dialog shows.
  xdotool mousemove 512 384
  xdotool type 'tune'
  xdotool key Return
  wait_until 30 eval '[ "$(program_windows)" = 1 ]' || fail "the open dialog over a long folder did not close"
  wait_until 10 ini_has "PATH=$fitting" ||
    fail "the open dialog did not start in the ${#fitting}-character folder above the ${#long_folder}-character one: PATH=$(ini_value PATH)"
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
  close_setup_with Escape
else
  alive "$SETUP_PID" || fail "the set-up dialog ended when its picker was to open in a ${#long_folder}-character folder: $(cat "$work/setup.log")"
  fail "the ... button with a ${#long_folder}-character start folder opened no file dialog"
  xdotool key Escape; sleep 1; xdotool key Escape
fi

echo "--- a refused write at OK: an error box, and the dialog stays open"
write_ini "[GRAPHICS]" "SPEED=6"
start_setup /c
# The settings file becomes a folder: every write to it is refused.
rm -f "$ini"
mkdir "$ini"
xdotool key alt+o
has_error_box() { [ "$(program_windows)" -ge 2 ]; }
if wait_until 30 has_error_box; then
  screenshot "$work/setup-error.png"
  keep "$work/setup-error.png" win-setup-error.png
  alive "$SETUP_PID" || fail "a refused write closed the set-up dialog"
  xdotool mousemove 512 384
  xdotool key Return
  wait_until 30 eval '[ "$(program_windows)" = 1 ]' || fail "the error box did not close"
  alive "$SETUP_PID" || fail "the set-up dialog did not carry on after the error box"
  rmdir "$ini"
  write_ini "[GRAPHICS]" "SPEED=6"
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
  # The second try is written whole.
  close_setup_with alt+o
  expect_ini "SPEED=6" "PLAY=0" "FILE="
else
  fail "a refused write showed no error box"
  rmdir "$ini" 2>/dev/null || true
  xdotool key Return; sleep 1; xdotool key Escape
fi

echo "--- About: opens over the set-up dialog, Escape closes only it"
write_ini "[GRAPHICS]" "SPEED=12"
start_setup /c
crop "$work/setup.png" "$work/before-about.png" "$setup_box"
xdotool key alt+a
about_differs() {
  screenshot "$work/about.png"
  crop "$work/about.png" "$work/about-window.png" "$setup_box"
  [ "$(differing_pixels "$work/about-window.png" "$work/before-about.png")" -gt 2000 ]
}
if wait_until 30 about_differs; then
  keep "$work/about.png" win-about.png
  setup_shown || fail "the About dialog is not framed in gold at the same place"
  # The logo at the bottom left, the links in gold between the credit and it.
  crop "$work/about.png" "$work/logo.png" "$(dialog_rect --screen 1024x768 about logo)"
  [ "$(count_pixels "$work/logo.png" "r + g + b > 0.3")" -gt 300 ] || fail "no logo in the About dialog"
  # The pointer over the first link turns it yellow; away from it, gold again.
  link_box=$(dialog_rect --screen 1024x768 about websiteLink)
  link_pixels() {  # link_pixels FX-EXPRESSION
    screenshot "$work/link.png"
    crop "$work/link.png" "$work/link-box.png" "$link_box"
    count_pixels "$work/link-box.png" "$1"
  }
  is_yellow="r > 0.95 && g > 0.95 && b < 0.05"
  link_yellow() { [ "$(link_pixels "$is_yellow")" -gt 20 ]; }
  link_gold() { [ "$(link_pixels "$is_gold")" -gt 20 ] && [ "$(link_pixels "$is_yellow")" = 0 ]; }
  link_gold || fail "the link is not gold at rest"
  # Over the start of its text, which may end before the table's width.
  xdotool mousemove $(($(rect_part "$link_box" x) + 27)) $(($(rect_part "$link_box" y) + 6))
  if wait_until 20 link_yellow; then
    keep "$work/link.png" win-about-hover.png
  else
    fail "the pointer over the link did not turn it yellow"
  fi
  # shellcheck disable=SC2086
  xdotool mousemove $over_dialog
  wait_until 20 link_gold || fail "the link did not turn gold again when the pointer left"
  xdotool key Escape
  back_to_setup() {
    screenshot "$work/after-about.png"
    crop "$work/after-about.png" "$work/after-about-window.png" "$setup_box"
    [ "$(differing_pixels "$work/after-about-window.png" "$work/about-window.png")" -gt 2000 ]
  }
  wait_until 30 back_to_setup || fail "Escape did not close the About dialog"
  alive "$SETUP_PID" || fail "Escape in the About dialog closed the set-up dialog too"
  close_setup_with Escape
  [ "$(ini_value SPEED)" = 12 ] || fail "closing the About and set-up dialogs wrote SPEED"
else
  fail "Alt+A showed no About dialog"
  xdotool key Escape; sleep 1; xdotool key Escape
fi

echo "--- no switch, /p and /a open nothing and end at once"
for args in "" "/p 1234" "/a" "-s"; do
  # shellcheck disable=SC2086
  run_to_end 120 "$work/no-show.log" "$scr" $args && rc=0 || rc=$?
  [ "$rc" = 0 ] || fail "'$args' ended with $rc"
  [ "$(saver_windows)" = 0 ] || fail "'$args' left a window open"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after '$args'"
done

echo "--- a flag left set by a copy that died: one start does nothing and clears it"
write_ini "[COMMON]" "IS_RUNNING=1"
run_to_end 120 "$work/stale.log" "$scr" /s && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "the start over a stale flag ended with $rc"
[ "$(running_flag)" = 0 ] || fail "the start over a stale flag left IS_RUNNING at $(running_flag)"

echo "--- music: a WAV plays while the show runs; a missing file stays silent"
tone_wav "$music_dir/night.wav" 20
write_ini "[MUSIC]" "PLAY=1" 'FILE=C:\music\night.wav'
rm -f "$sound"
start_saver /s
wait_until 60 has_sound || fail "the WAV file was not played"
close_with_key space
write_ini "[MUSIC]" "PLAY=1" 'FILE=C:\music\missing.wav'
rm -f "$sound"
start_saver /s
wait_until 60 title_shown || fail "the show did not run with a missing music file"
[ "$(saver_windows)" = 1 ] || fail "a missing music file brought up a window"
has_sound && fail "something played although the music file is missing"
close_with_key space

echo "--- an unwritable settings file ends the start with an error box and code 1"
rm -rf "$appdata/Ravelmoor"
: >"$appdata/Ravelmoor"  # a file where the settings folder belongs
start_until "$work/error.log" has_saver_window /s || fail "no error box"
error_pid=$STARTED_PID
screenshot "$work/error-box.png"
[ "$(count_pixels "$work/error-box.png" "r > 0.5 || g > 0.5 || b > 0.5")" -gt 1000 ] ||
  fail "the error box shows nothing"
keep "$work/error-box.png" win-error-box.png
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove 512 384
xdotool key Return
wait_until 30 gone "$error_pid" || fail "the error box did not close"
[ "$(exit_code_of "$error_pid")" = 1 ] || fail "exit code is not 1 after a refused write"
rm -f "$appdata/Ravelmoor"

finish_checks "Windows smoke"
