#!/usr/bin/env bash
# The full-screen show on a real Wayland compositor (headless sway): what it
# draws on every output, that the pointer is hidden, every way it ends, the
# running flag after each, outputs added while it runs, and an idle daemon
# starting it again and again. SHELL_KIND is "layer" (the overlay layer,
# sway's own way) or "toplevel" (the fullscreen windows used where a
# compositor has no layer-shell, forced here).
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
virtual_pointer=$3
shell_kind=$4
source "$ravelmoor_lib/sway.sh"
source "$ravelmoor_lib/wayland_show.sh"

begin_wayland_checks
[ "$shell_kind" = layer ] || export RAVELMOOR_WAYLAND_SHELL=toplevel
start_saver() {  # start_saver [ARG...]: the show in the background, SAVER_PID
  "$saver" "${@:-/s}" >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  pids+=("$SAVER_PID")
}
# The show's frame, whole, as the renderer draws it at a tick of the
# title's hold.
reference=$(reference_frame 1024x768)

# Every case starts a compositor of its own, with the pointer at (X, Y)
# before the show comes: the first position the show sees. OUTPUTS 2 adds
# a 800 x 600 output right of the first.
#   case                outputs  x     y    ending
cases=(
  "key                    1      512   384  key"
  "moves-over-the-show    1      512   384  moves"
  "moves-over-a-cover     2      1300  300  moves"
  "SIGTERM                1      512   384  signal"
  "SIGTERM-to-a-stopped-compositor's-client 1 512 384 stopped"
  "compositor-killed      1      512   384  compositor"
)
for row in "${cases[@]}"; do
  read -r name outputs x0 y0 ending <<<"$row"
  echo "--- $name ($shell_kind)"
  start_sway 1024x768 || { fail "$name: no compositor"; continue; }
  LAYOUT_WIDTH=1024 LAYOUT_HEIGHT=768
  if [ "$outputs" = 2 ]; then
    second=$(add_output 800x600 1024 0)
    LAYOUT_WIDTH=1824
  fi
  start_pointer || { fail "$name: no pointer"; continue; }
  move_pointer "$x0" "$y0"
  start_saver
  if ! wait_until 20 shows_reference; then
    fail "$name: the show never matched the renderer's frame pixel for pixel" \
      "($(differing_pixels "$work/shot.png" "$reference") pixels differ; pointer at 512,384)"
    keep "$work/shot.png" "failed-$name.png"
  fi
  [ "$(running_flag)" = 1 ] || fail "$name: IS_RUNNING is not 1 while the show runs"
  if [ "$outputs" = 2 ]; then
    wl_screenshot "$work/other.png" "$second" && is_black "$work/other.png" ||
      fail "$name: the second output is not all black"
  fi
  case $ending in
    key)
      press_key x
      ended_as 0 "a key" ;;
    moves)
      check_wayland_mouse_rule "$name" "$x0" "$y0" ;;
    signal)
      kill -TERM "$SAVER_PID"
      wait_until 2 gone "$SAVER_PID" || fail "SIGTERM did not end the show within 2 seconds"
      ended_as 0 "SIGTERM" ;;
    stopped)
      # A compositor that no longer answers must not keep the show.
      kill -STOP -- "-$SWAY_PID"
      kill -TERM "$SAVER_PID"
      wait_until 2 gone "$SAVER_PID" || fail "SIGTERM did not end the show within 2 seconds"
      ended_as 0 "SIGTERM with the compositor stopped"
      kill -CONT -- "-$SWAY_PID" ;;
    compositor)
      kill_sway
      ended_as 1 "the compositor's end"
      grep -q "lost the Wayland display" "$work/saver.log" ||
        fail "no word of the lost display: $(cat "$work/saver.log")" ;;
  esac
  stop_pointer
done

echo "--- an output added while the show runs is covered black"
start_sway 1024x768
start_saver
wait_until 20 shows_reference || fail "no show before the output came"
added=$(add_output 640x480 1024 0)
covered() { wl_screenshot "$work/added.png" "$added" && is_black "$work/added.png"; }
wait_until 5 covered || fail "the output added while running is not black within 5 s"
shows_reference || fail "the show changed when an output was added"
kill -TERM "$SAVER_PID"
ended_as 0 "SIGTERM after an output came"

echo "--- an idle daemon: the show comes at each time-out, a key ends it"
start_sway 1024x768
swayidle -w timeout 1 "exec $saver /s" >"$work/swayidle.log" 2>&1 &
IDLE_PID=$!
pids+=("$IDLE_PID")
saver_up() { pgrep -f "^$saver /s" >/dev/null && [ "$(running_flag)" = 1 ]; }
for round in 1 2; do
  if wait_until 20 saver_up && wait_until 10 shows_reference; then
    press_key x
    saver_gone() { ! pgrep -f "^$saver /s" >/dev/null; }
    wait_until 5 saver_gone || fail "round $round: a key did not end the show swayidle started"
    [ "$(running_flag)" = 0 ] || fail "round $round: IS_RUNNING is not 0 after the key"
  else
    fail "round $round: swayidle's time-out brought no show"
  fi
done
kill -TERM "$IDLE_PID"
wait_until 5 gone "$IDLE_PID" || fail "swayidle did not end on SIGTERM"
stop_sway

if [ "$shell_kind" = layer ]; then
  echo "--- --root in a Wayland session names the Wayland way"
  start_sway 1024x768
  rc=0
  env -u XSCREENSAVER_WINDOW DISPLAY= "$saver" --root >"$work/root.log" 2>&1 || rc=$?
  [ "$rc" = 2 ] || fail "--root ended with $rc, not 2"
  [ "$(wc -l <"$work/root.log")" = 1 ] && grep -q "ravelmoor /s" "$work/root.log" ||
    fail "--root did not say the Wayland way in one line: $(cat "$work/root.log")"

  echo "--- the set-up dialog asked onto a dead X display in a Wayland session: one line, code 1"
  rc=0
  QT_QPA_PLATFORM=xcb DISPLAY=:1999 "$saver" /c >"$work/dead-x.log" 2>&1 || rc=$?
  [ "$rc" = 1 ] || fail "/c on a dead X display ended with $rc, not 1: $(cat "$work/dead-x.log")"
  grep -q "cannot open the display ':1999'" "$work/dead-x.log" ||
    fail "/c on a dead X display: no clear message: $(cat "$work/dead-x.log")"
  [ "$(running_flag)" = 0 ] || fail "/c on a dead X display: IS_RUNNING is not 0"
  stop_sway

  echo "--- a compositor that is not there: one line, code 1, the flag clear"
  for switch in /s /c; do
    for display in "$work/no-such-socket" "wayland-ravelmoor-none"; do
      rc=0
      WAYLAND_DISPLAY=$display DISPLAY= "$saver" "$switch" >"$work/none.log" 2>&1 || rc=$?
      [ "$rc" = 1 ] || fail "$switch on $display: ended with $rc, not 1"
      grep -q "cannot open the Wayland display" "$work/none.log" ||
        fail "$switch on $display: no clear message: $(cat "$work/none.log")"
      [ "$(running_flag)" = 0 ] || fail "$switch on $display: IS_RUNNING is not 0"
    done
  done
fi

finish_checks "Wayland ($shell_kind)"
