#!/usr/bin/env bash
# /s on two monitors: the show on the primary one exactly as on one, the
# other covered in black, the mouse rule over either, and monitors that
# come and go while it runs.
set -euo pipefail
saver=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"

begin_checks
# -noreset: the monitors set below last only while the server does not
# reset, which it would when its last client leaves.
start_xvfb 2048x768 -noreset
xrandr --setmonitor left 1024/271x768/203+0+0 screen
xrandr --setmonitor right 1024/271x768/203+1024+0 none
xrandr --output screen --primary
# The bare root is black too; brown shows where nothing covers it.
xsetroot -solid '#804020'
export QT_QPA_PLATFORM=xcb

QT_QPA_PLATFORM=offscreen "$render" --size 1024x768 --frames 100:100 --out "$work/ref" >/dev/null 2>&1
title_reference "$work/ref/frame-000100.png"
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
cp "$work/shot.png" "${E2E_SCREENSHOT_DIR:-$work}/two-monitors.png" 2>/dev/null || true

echo "--- a monitor removed and added again while it runs"
xrandr --delmonitor right
wait_until 5 saver_windows_are 1 || fail "the removed monitor's black window stayed"
xrandr --setmonitor right 1024/271x768/203+1024+0 none
wait_until 5 saver_windows_are 2 || fail "the added monitor got no black window"
wait_until 5 other_monitor_black || fail "the added monitor is not all black"

echo "--- the mouse over the other monitor: one axis keeps the show, both end it"
# The first move only sets where the pointer was first seen.
xdotool mousemove 1520 400; sleep 0.3
xdotool mousemove 1600 400; sleep 0.5
alive "$pid" || fail "a horizontal move over the other monitor closed the show"
xdotool mousemove 1520 470; sleep 0.5
alive "$pid" || fail "a vertical move over the other monitor closed the show"
xdotool mousemove 1610 460
wait_until 10 gone "$pid" || fail "a diagonal move over the other monitor did not close the show"
[ "$(exit_code_of "$pid")" = 0 ] || fail "the show ended with an error: $(cat "$work/saver.log")"
[ "$(saver_windows)" = 0 ] || fail "a black window outlived the show"
grep -q '^IS_RUNNING=0' "$ini" || fail "IS_RUNNING is not 0 after the show"

finish_checks "two-monitor"
