#!/usr/bin/env bash
# ravelmoor --idle on the two desktops most Linux users run, each headless:
# GNOME Shell, where GNOME's idle monitor on the session bus tells the copy
# that the session went idle, and KDE Plasma's KWin, whose
# ext_idle_notifier_v1 does. The same table of cases as everywhere; on KWin
# a player's window with an idle inhibitor keeps the show off. GNOME's
# inhibitors live in gnome-session, which a headless shell does not run,
# so those two steps are left out there.
# DESKTOP is "gnome" or "kwin"; REMOTE is the tests' remote control for it.
source "$(dirname "$0")/../lib/prelude.sh"
desktop_name=$1
saver=$2
render=$3
window=$5
source "$ravelmoor_lib/idle.sh"
unset DISPLAY
case $desktop_name in
  gnome)
    gnome_remote=$4
    source "$ravelmoor_lib/gnome.sh"
    begin_gnome_checks
    start_gnome 1024x768 || { fail "GNOME Shell did not start"; finish_checks GNOME; }
    export XDG_CURRENT_DESKTOP=GNOME
    expected_source="GNOME's idle monitor"
    IDLE_SKIP="inhibit release"
    IDLE_SKIP_WHY="no gnome-session, whose inhibitors these are"
    ;;
  kwin)
    kwin_remote=$4
    source "$ravelmoor_lib/kwin.sh"
    begin_kwin_checks
    start_kwin 1024x768 || { fail "KWin did not start"; finish_checks KWin; }
    export XDG_CURRENT_DESKTOP=KDE
    expected_source="ext_idle_notifier_v1"
    ;;
  *)
    echo "usage: $0 gnome|kwin SAVER RENDER REMOTE WINDOW" >&2
    exit 2
    ;;
esac

reference=$(reference_frame 1024x768)
idle_shows_show() { wl_screenshot "$work/shot.png" 1 && [ "$(differing_pixels "$work/shot.png" "$reference")" = 0 ]; }
idle_screen_differences() { echo "$(differing_pixels "$work/shot.png" "$reference") pixels differ"; }
idle_key() { press_key x; }
move_pointer 512 384
pointer_at=512
idle_motion() {
  pointer_at=$((pointer_at == 512 ? 520 : 512))
  move_pointer "$pointer_at" 384
}
idle_inhibit_on() {
  "$window" ravelmoor-test-player --inhibit >"$work/window.log" 2>&1 &
  WINDOW_PID=$!
  pids+=("$WINDOW_PID")
  wait_until 10 grep -q ready "$work/window.log" || fail "the window did not show: $(cat "$work/window.log")"
}
idle_inhibit_off() {
  kill -TERM "$WINDOW_PID"
  wait "$WINDOW_PID" 2>/dev/null || true
}
idle_lose_display() { desktop_end; }

run_idle_cases
grep -q "$expected_source" "$work/idle-1.log" ||
  fail "the idle copy did not wait on $expected_source: $(cat "$work/idle-1.log")"

finish_checks "idle copy ($desktop_name)"
