#!/usr/bin/env bash
# ravelmoor --idle on an X server (Xvfb) with no screen-saver host: the
# server's own idle time starts the show, input and inhibitors keep it off
# (the freedesktop screen-saver service the idle copy offers on a private
# session bus), and where a host is already at work the copy leaves the
# job to it.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
inhibitor=$3
session_manager=$4
source "$ravelmoor_lib/idle.sh"

begin_checks
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >/dev/null 2>&1 &
pids+=("$!")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
wait_until 10 test -S "$work/bus"

# The command line, before any display: what --help says, and what a
# wrong idle time or a missing display ends with.
"$saver" --help | grep -q -- '--idle \[SECONDS\]' || fail "--help does not name --idle [SECONDS]"
#   arguments          code  what it says
refusals=(
  "--idle|0          2     no whole number of seconds"
  "--idle|3|/s       2     takes nothing but the idle time"
  "/s|--idle         2     takes nothing but the idle time"
  "--idle|5          1     no display found"
)
for row in "${refusals[@]}"; do
  read -r arguments code said <<<"$row"
  IFS='|' read -r -a argv <<<"$arguments"
  rc=0
  env -u DISPLAY "$saver" "${argv[@]}" >"$work/refused.log" 2>&1 || rc=$?
  [ "$rc" = "$code" ] && grep -q "$said" "$work/refused.log" ||
    fail "ravelmoor ${argv[*]}: ended with $rc, saying: $(cat "$work/refused.log")"
done

start_xvfb 1024x768
xdotool mousemove 500 400
title_reference

idle_shows_show() { title_matches; }
idle_screen_differences() { title_differences; }
idle_key() { xdotool key x; }
idle_motion() {
  xdotool mousemove_relative -- 5 0
  xdotool mousemove_relative -- -5 0
}
idle_inhibit_on() {
  "$inhibitor" >"$work/inhibitor.log" 2>&1 &
  INHIBITOR_PID=$!
  pids+=("$INHIBITOR_PID")
  wait_until 10 grep -q inhibited "$work/inhibitor.log" ||
    fail "the inhibitor could not inhibit: $(cat "$work/inhibitor.log")"
}
idle_inhibit_off() {
  kill -TERM "$INHIBITOR_PID"
  wait "$INHIBITOR_PID" || fail "the inhibitor's UnInhibit failed: $(cat "$work/inhibitor.log")"
}
idle_lose_display() { kill -KILL "$XVFB_PID"; }

run_idle_cases
grep -q "honouring inhibitors through org.freedesktop.ScreenSaver" "$work/idle-1.log" ||
  fail "the idle copy did not offer the screen-saver service: $(cat "$work/idle-1.log")"

# An inhibitor that leaves the bus without UnInhibit (a crashed player)
# releases the show too; the copy keeps the service to itself until then.
echo "--- an-inhibitor-that-vanishes-releases-the-show"
start_xvfb 1024x768
xdotool mousemove 500 400
start_idle_copy
sleep 0.5
"$inhibitor" --vanish >"$work/inhibitor.log" 2>&1 &
vanishing=$!
pids+=("$vanishing")
wait_until 10 grep -q inhibited "$work/inhibitor.log" || fail "the inhibitor could not inhibit"
stays_off $((IDLE_SECONDS * 2 + 1)) || fail "a show started while the inhibitor was there"
kill -TERM "$vanishing"
wait_until 20 idle_shows_show || fail "no show after the inhibitor left the bus: $(cat "$IDLE_LOG")"
kill -TERM "$IDLE_PID"
wait_until 5 gone "$IDLE_PID" || fail "the idle copy did not end"

# Players and xdg-screensaver on a bare X11 session reset the server's idle
# time instead (XResetScreenSaver): that counts as input.
echo "--- xset-s-reset-every-second-keeps-it-off"
xdotool mousemove 510 400
start_idle_copy
server_reset() { xset s reset; }
stays_off $((IDLE_SECONDS * 2 + 1)) server_reset || fail "a show started while the idle time was reset"
wait_until 20 idle_shows_show || fail "no show once the resets stopped: $(cat "$IDLE_LOG")"
kill -TERM "$IDLE_PID"
wait_until 5 gone "$IDLE_PID" || fail "the idle copy did not end"

# On GNOME on Xorg (and Cinnamon) the session manager holds the inhibitors;
# a stand-in answers for gnome-session, which no test here runs. The copy
# then offers no service of its own, as GNOME has one.
echo "--- the-session-manager's-inhibitor-keeps-it-off-until-removed"
"$session_manager" >"$work/session-manager.log" 2>&1 &
manager=$!
pids+=("$manager")
wait_until 10 grep -q ready "$work/session-manager.log" ||
  fail "the stand-in session manager did not start: $(cat "$work/session-manager.log")"
xdotool mousemove 500 400
XDG_CURRENT_DESKTOP=GNOME start_idle_copy
sleep 0.5
grep -q "honouring the session manager's inhibitors" "$IDLE_LOG" ||
  fail "the idle copy did not say it asks the session manager: $(cat "$IDLE_LOG")"
! grep -q "org.freedesktop.ScreenSaver, offered here" "$IDLE_LOG" ||
  fail "the idle copy offered its own screen-saver service on GNOME"
stays_off $((IDLE_SECONDS * 2 + 1)) || fail "a show started while the session manager said inhibited"
kill -USR1 "$manager"
wait_until 20 idle_shows_show || fail "no show after the session manager's inhibitor went: $(cat "$IDLE_LOG")"
kill -TERM "$IDLE_PID" "$manager"
wait_until 5 gone "$IDLE_PID" || fail "the idle copy did not end"

# Where a host starts savers on idle itself, the copy says so and leaves.
# xss-lock is known by its process name alone, which a stand-in has too.
cp "$(command -v sleep)" "$work/xss-lock"
#   host            how it is started
hosts=(
  "XScreenSaver     xscreensaver -no-splash"
  "xss-lock         $work/xss-lock 60"
)
for row in "${hosts[@]}"; do
  read -r host command <<<"$row"
  echo "--- leaves-the-job-to-$host"
  HOME=$work $command >"$work/host.log" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  host_up() { [ "$host" != XScreenSaver ] || xscreensaver-command -version >/dev/null 2>&1; }
  HOME=$work wait_until 20 host_up || fail "$host did not start: $(cat "$work/host.log")"
  rc=0
  timeout 10 "$saver" --idle 3 >"$work/idle-$host.log" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "with $host the idle copy ended with $rc"
  grep -q "^ravelmoor: $host already starts a screen saver on idle" "$work/idle-$host.log" ||
    fail "with $host the idle copy did not say so: $(cat "$work/idle-$host.log")"
  kill "$host_pid"
  wait "$host_pid" 2>/dev/null || true
done

finish_checks "idle copy (X11)"
