#!/usr/bin/env bash
# ravelmoor --idle on sway (headless), where the compositor's
# org_kde_kwin_idle tells the copy that the seat went idle: the show after
# the idle time, a key ending it, the next idle period, input keeping it
# off, a window that sway keeps from idling (inhibit_idle open) keeping it
# off, SIGTERM and a lost compositor.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
virtual_pointer=$3
window=$4
source "$ravelmoor_lib/sway.sh"
source "$ravelmoor_lib/idle.sh"

begin_wayland_checks
unset XDG_CURRENT_DESKTOP DISPLAY DBUS_SESSION_BUS_ADDRESS
reference=$(reference_frame 1024x768)
start_sway 1024x768
LAYOUT_WIDTH=1024 LAYOUT_HEIGHT=768
start_pointer
move_pointer 512 384

idle_shows_show() { wl_screenshot "$work/shot.png" && [ "$(differing_pixels "$work/shot.png" "$reference")" = 0 ]; }
idle_screen_differences() { echo "$(differing_pixels "$work/shot.png" "$reference") pixels differ"; }
idle_key() { press_key x; }
pointer_x=512
idle_motion() {
  pointer_x=$((pointer_x == 512 ? 520 : 512))
  move_pointer "$pointer_x" 384
}
# A player's window, which sway keeps the seat from idling for.
idle_inhibit_on() {
  "$window" ravelmoor-test-player >"$work/window.log" 2>&1 &
  WINDOW_PID=$!
  pids+=("$WINDOW_PID")
  wait_until 10 grep -q ready "$work/window.log" || fail "the window did not show: $(cat "$work/window.log")"
  swaymsg '[app_id=ravelmoor-test-player] inhibit_idle open' >/dev/null ||
    fail "sway refused inhibit_idle on the window"
}
idle_inhibit_off() {
  kill -TERM "$WINDOW_PID"
  wait "$WINDOW_PID" 2>/dev/null || true
}
idle_lose_display() { kill_sway; }

run_idle_cases
grep -q "org_kde_kwin_idle" "$work/idle-1.log" ||
  fail "the idle copy did not use sway's idle protocol: $(cat "$work/idle-1.log")"

finish_checks "idle copy (sway)"
