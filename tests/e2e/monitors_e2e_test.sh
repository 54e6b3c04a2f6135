#!/usr/bin/env bash
# /s on two monitors: the show on the primary one exactly as on one, the
# other covered in black, the mouse rule over either, and monitors that
# come and go while it runs.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
# The monitors set below last as long as the server does not reset, which
# start_xvfb's servers never do.
start_xvfb 2048x768
xrandr --setmonitor left 1024/271x768/203+0+0 screen
xrandr --setmonitor right 1024/271x768/203+1024+0 none
xrandr --output screen --primary
# The bare root is black too; brown shows where nothing covers it.
xsetroot -solid '#804020'
export QT_QPA_PLATFORM=xcb

title_reference
saver_windows() { xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l; }
saver_windows_are() { [ "$(saver_windows)" = "$1" ]; }
other_monitor_black() {
  screenshot "$work/shot.png"
  crop "$work/shot.png" "$work/right.png" 1024x768+1024+0
  [ "$(convert "$work/right.png" -format '%[max]' info:)" = 0 ]
}

echo "--- the show on the primary monitor, black on the other"
xdotool mousemove 1500 400
"$saver" /s >"$work/saver.log" 2>&1 &
pid=$!
pids+=("$pid")
settle_after_start
wait_until 20 title_matches || fail "the primary monitor never showed the title as on one monitor"
other_monitor_black || fail "the other monitor is not all black"
keep "$work/shot.png" two-monitors.png

echo "--- a monitor removed and added again while it runs"
xrandr --delmonitor right
wait_until 5 saver_windows_are 1 || fail "the removed monitor's black window stayed"
xrandr --setmonitor right 1024/271x768/203+1024+0 none
wait_until 5 saver_windows_are 2 || fail "the added monitor got no black window"
wait_until 5 other_monitor_black || fail "the added monitor is not all black"

echo "--- the mouse over the other monitor: one axis keeps the show, both end it"
check_mouse_rule "$pid" 10 1000 "over the other monitor"
[ "$(exit_code_of "$pid")" = 0 ] || fail "the show ended with an error: $(cat "$work/saver.log")"
[ "$(saver_windows)" = 0 ] || fail "a black window outlived the show"
grep -q '^IS_RUNNING=0' "$ini" || fail "IS_RUNNING is not 0 after the show"

finish_checks "two-monitor"
