#!/usr/bin/env bash
# The Windows screen saver under Wine on a display of two monitors: the show
# on the primary one, pixel for pixel the renderer's, the other one black,
# and the mouse rule and the keys over the black one. Once with the other
# monitor right of the primary one, once left of it, where Windows'
# coordinates are negative.
#   monitors_test.sh RAVELMOOR.SCR RAVELMOOR-RENDER
# WINEPREFIX must name a prefix made for the tests.
source "$(dirname "$0")/../lib/prelude.sh"
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=$2
source "$ravelmoor_lib/wine.sh"

x11_driver='HKCU\Software\Wine\X11 Driver'
begin_wine_checks "$x11_driver" UseXRandR

window_tests=$(dirname "$scr")/tests/win/ravelmoor_win_dialog_tests.exe
appdata=$(wine_appdata)
ini=$appdata/Ravelmoor/RAVELMOOR.INI
rm -rf "$appdata/Ravelmoor"

title_reference

# Two 1024 x 768 monitors side by side on one X screen. Xvfb keeps the
# monitors as long as it is not reset (start_xvfb's never is), and Wine
# sees them through Xinerama, not XRandR, which on Xvfb knows one output
# only.
start_xvfb 2048x768
restart_wineserver
timeout 60 wine reg add "$x11_driver" /v UseXRandR /d N /f >/dev/null 2>&1 ||
  fail "could not turn Wine's XRandR off"
# A root window of a colour of its own: a monitor the show leaves uncovered
# shows it.
xsetroot -solid '#3060a0'

non_black() {  # non_black LEFT: pixels other than black on the monitor at LEFT
  crop "$work/shot.png" "$work/monitor.png" "1024x768+$1+0"
  count_pixels "$work/monitor.png" "r + g + b > 0"
}
other_black() { screenshot "$work/shot.png"; [ "$(non_black "$OTHER_LEFT")" = 0 ]; }
title_on_primary() { SHOW_LEFT=$PRIMARY_LEFT title_matches; }

arrange() {  # arrange NAME PRIMARY-LEFT OTHER-LEFT
  PRIMARY_LEFT=$2 OTHER_LEFT=$3
  echo "--- two monitors, the other one $1 of the primary one"
  restart_wineserver
  xrandr --delmonitor primary >/dev/null 2>&1 || true
  xrandr --delmonitor other >/dev/null 2>&1 || true
  # The monitor made of the screen's output is Wine's primary one.
  xrandr --setmonitor primary "1024/270x768/203+$PRIMARY_LEFT+0" screen >/dev/null
  xrandr --setmonitor other "1024/270x768/203+$OTHER_LEFT+0" none >/dev/null
  screenshot "$work/shot.png"
  [ "$(non_black "$OTHER_LEFT")" -gt 0 ] || fail "the desktop is black before the show"

  # The show's windows one by one: where they stand, the pointer over
  # them, the mouse rule and the keys sent to the black one.
  local log=$work/window-tests.log
  if ! run_to_end 300 "$log" "$window_tests" --gtest_filter='SaverWindows*'; then
    grep -E "FAILED|Failure|Expected|Which is|actual" "$log" | head -20
    fail "the saver windows' unit tests failed"
  fi
  grep -q "PASSED" "$log" && ! grep -q "SKIPPED" "$log" ||
    fail "the saver windows' unit tests did not all run: $(grep -E 'PASSED|SKIPPED' "$log" | tr '\n' ' ')"
}

check_show() {  # check_show SCREENSHOT-NAME
  # The first move of the mouse rule is made from here, over the other monitor.
  xdotool mousemove $((OTHER_LEFT + 500)) 400
  start_saver /s || return 0
  wait_until 60 title_on_primary || fail "the title on the primary monitor is not the renderer's"
  wait_until 30 other_black || fail "the other monitor is not all black ($(non_black "$OTHER_LEFT") pixels)"
  keep "$work/shot.png" win-$1.png
  [ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
  check_mouse_rule "$SAVER_PID" 30 "$OTHER_LEFT" "over the other monitor"
  [ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show ended with an error"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"
  screenshot "$work/shot.png"
  [ "$(non_black "$OTHER_LEFT")" -gt 0 ] || fail "the other monitor stays black after the show"

  echo "    a key with the pointer over the other monitor ends the show"
  xdotool mousemove $((OTHER_LEFT + 300)) 300
  start_saver /s || return 0
  wait_until 30 other_black || fail "the other monitor is not black at the second start"
  close_with_key a
}

arrange right 0 1024
check_show two-monitors
arrange left 1024 0
check_show two-monitors-left

finish_checks "two-monitor"
