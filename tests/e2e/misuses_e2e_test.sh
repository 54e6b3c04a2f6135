#!/usr/bin/env bash
# Starts that are given something not quite right: each runs as a user
# would want, or ends at once with one short line and its code.
#   a WAYLAND_DISPLAY whose compositor is gone, beside an X server: the show
#   on X, also where QT_QPA_PLATFORM lists wayland before xcb
#   a host window on another screen of the display than DISPLAY's: code 2
#   a host window's options without a host window or a switch: code 2;
#   beside /s they have no effect
#   a display name of 5,000 characters: a line of its start, not all of it
#   Qt's own options on the command line (-platform vnc): not Qt's to take
#   misuses_e2e_test.sh RAVELMOOR RENDER TEST_HOST_WINDOW
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
host_window=$3

begin_checks
running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini"; }
# ends_with_one_line CODE WHAT COMMAND...: the command ends within 20 s
# with CODE and one line on stderr of at most 300 bytes; the line is in
# $work/line.
ends_with_one_line() {
  local code=$1 what=$2 rc=0
  shift 2
  timeout 20 "$@" >"$work/line" 2>&1 || rc=$?
  [ "$rc" = "$code" ] || fail "$what: ended with $rc, not $code: $(head -c 300 "$work/line")"
  [ "$(wc -l <"$work/line")" = 1 ] || fail "$what: said $(wc -l <"$work/line") lines, not one"
  [ "$(wc -c <"$work/line")" -le 300 ] ||
    fail "$what: a line of $(wc -c <"$work/line") bytes: $(head -c 300 "$work/line")..."
}

start_xvfb 1024x768 -screen 1 640x480x24
xdotool mousemove 500 400
title_reference

# The session's variables as a user may have them left | in the evidence
for variables in "WAYLAND_DISPLAY=wayland-ravelmoor-gone|gone-compositor" \
  "WAYLAND_DISPLAY=wayland-ravelmoor-gone QT_QPA_PLATFORM=wayland;xcb|wayland-then-xcb"; do
  IFS='|' read -r settings name <<<"$variables"
  echo "--- a compositor that is gone, beside an X server that answers: $settings"
  read -ra assignments <<<"$settings"
  env "${assignments[@]}" "$saver" /s >"$work/$name.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  settle_after_start
  if wait_until 20 title_matches; then
    keep "$work/shot.png" "show-$name.png"
    [ "$(running_flag)" = 1 ] || fail "$settings: IS_RUNNING is not 1 while the show runs on X"
    xdotool key Escape
    wait_until 10 gone "$pid" || fail "$settings: a key did not end the show on X"
    rc=$(exit_code_of "$pid")
    [ "$rc" = 0 ] || fail "$settings: the show on X ended with $rc: $(cat "$work/$name.log")"
    [ "$(running_flag)" = 0 ] || fail "$settings: IS_RUNNING is not 0 after the show on X"
  else
    fail "$settings kept the show off the X server: $(cat "$work/$name.log")"
    title_differences
    kill "$pid" 2>/dev/null || true
  fi
done

echo "--- a host's window on another screen of the display"
DISPLAY=$DISPLAY.1 "$host_window" 640x480+0+0 >"$work/other-screen" &
pids+=("$!")
wait_until 10 test -s "$work/other-screen" || fail "the host window on screen 1 did not open"
other=$(cat "$work/other-screen")
settings_before=$(cat "$ini")
# how the window is named | the command line
for way in "--window-id|--window-id $other" "XSCREENSAVER_WINDOW|--root"; do
  IFS='|' read -r how args <<<"$way"
  # shellcheck disable=SC2086
  ends_with_one_line 2 "a window on screen 1 named by $how" \
    env DISPLAY="$DISPLAY.0" XSCREENSAVER_WINDOW="$other" "$saver" $args
  grep -q "is on screen 1 of the display, and DISPLAY names screen 0" "$work/line" ||
    fail "a window on screen 1 named by $how: the line does not say so: $(cat "$work/line")"
done
# The same window with its own screen's DISPLAY shows the show.
ref640=$(reference_frame 640x480)
show_regions 640 480
screen1_shows_title() {
  import -display "$DISPLAY.1" -window root "$work/screen1.png" &&
    same_pixels "$work/screen1.png" "$bg_region" "$ref640" "$bg_region" &&
    same_pixels "$work/screen1.png" "$title_region" "$ref640" "$title_region"
}
DISPLAY=$DISPLAY.1 "$saver" --window-id "$other" >"$work/own-screen.log" 2>&1 &
pid=$!
pids+=("$pid")
if wait_until 20 screen1_shows_title; then
  keep "$work/screen1.png" host-window-on-its-own-screen.png
else
  fail "the window on screen 1, with that screen's DISPLAY, never showed the title: $(cat "$work/own-screen.log")"
fi
kill -TERM "$pid"
wait_until 10 gone "$pid" || fail "the copy on screen 1 did not end on SIGTERM"
[ "$(exit_code_of "$pid")" = 0 ] || fail "the copy on screen 1 ended with an error"
[ "$(cat "$ini")" = "$settings_before" ] || fail "a host's copy changed the settings file"

echo "--- a host window's options without a host window"
for args in "--speed 5" "--music" "--no-music"; do
  # shellcheck disable=SC2086
  ends_with_one_line 2 "'$args'" "$saver" $args
  grep -q "works only in a host's window" "$work/line" ||
    fail "'$args': the line does not say why: $(cat "$work/line")"
done
[ "$(running_flag)" = 0 ] || fail "a refused start left IS_RUNNING=$(running_flag)"
# Beside a switch an argument that is no switch has no effect: the show runs.
"$saver" /s --speed 5 >"$work/show-with-speed.log" 2>&1 &
pid=$!
pids+=("$pid")
settle_after_start
wait_until 20 title_matches || fail "'/s --speed 5' did not run the show: $(cat "$work/show-with-speed.log")"
xdotool key Escape
wait_until 10 gone "$pid" || fail "a key did not end '/s --speed 5'"
[ "$(exit_code_of "$pid")" = 0 ] || fail "'/s --speed 5' ended with an error: $(cat "$work/show-with-speed.log")"
[ "$(running_flag)" = 0 ] || fail "'/s --speed 5' left IS_RUNNING=$(running_flag)"

echo "--- a display name of 5,000 characters"
long=":$(head -c 5000 /dev/zero | tr '\0' x)"
for switch in /s /c --root; do
  code=1
  [ "$switch" != --root ] || code=2
  ends_with_one_line "$code" "$switch with a long DISPLAY" env DISPLAY="$long" "$saver" "$switch"
  grep -q "cannot open the display ':xxxx" "$work/line" ||
    fail "$switch with a long DISPLAY: the line does not name it: $(head -c 300 "$work/line")"
done
[ "$(running_flag)" = 0 ] || fail "the long DISPLAY left IS_RUNNING=$(running_flag)"

echo "--- Qt's own options on the command line are not Qt's to take"
# -platform vnc would serve the screen to the network: the show runs on X
# as if it were not there, and nothing listens.
strace -f -qq -e trace=listen -o "$work/calls" "$saver" /s -platform vnc >"$work/qt-options.log" 2>&1 &
traced=$!
pids+=("$traced")
if wait_until 20 title_matches; then
  kill -TERM "$(pgrep -P "$traced")"
else
  fail "/s -platform vnc did not show the show on X: $(cat "$work/qt-options.log")"
  kill -TERM "$traced"
fi
wait_until 20 gone "$traced" || fail "/s -platform vnc did not end on SIGTERM"
! grep -q 'listen(' "$work/calls" || fail "/s -platform vnc listened: $(grep 'listen(' "$work/calls")"
[ "$(running_flag)" = 0 ] || fail "/s -platform vnc left IS_RUNNING=$(running_flag)"

finish_checks misuse
