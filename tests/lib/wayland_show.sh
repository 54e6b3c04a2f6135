# shellcheck shell=bash
# What the Wayland show's tests check on every compositor, with the
# compositor's own helpers (sway.sh, gnome.sh or kwin.sh: wl_screenshot,
# move_pointer): the running flag, the show's frame, how it ended and the
# mouse rule. The show under test is $SAVER_PID, its output $work/saver.log;
# $reference is the renderer's frame to match (reference_frame).

running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini" 2>/dev/null; }

# shows_reference: the first output, pointer and all, is the renderer's
# frame pixel for pixel ($work/shot.png keeps what was seen).
shows_reference() { wl_screenshot "$work/shot.png" && [ "$(differing_pixels "$work/shot.png" "$reference")" = 0 ]; }

# ended_as RC WHAT: the show ended within a few seconds with that code, and
# the running flag is clear.
ended_as() {
  wait_until 5 gone "$SAVER_PID" || { fail "$2: the show did not end"; kill "$SAVER_PID" 2>/dev/null; return; }
  local rc
  rc=$(exit_code_of "$SAVER_PID")
  [ "$rc" = "$1" ] || fail "$2: ended with $rc, not $1: $(cat "$work/saver.log")"
  [ "$(running_flag)" = 0 ] || fail "$2: IS_RUNNING is not 0 after it"
}

# check_wayland_mouse_rule NAME X Y: with the pointer first seen at (X, Y),
# moves along one axis at a time keep the show and one along both ends it.
check_wayland_mouse_rule() {
  local name=$1 x0=$2 y0=$3
  move_pointer $((x0 + 80)) "$y0"; sleep 0.4
  alive "$SAVER_PID" || fail "$name: a horizontal move ended the show"
  move_pointer "$x0" $((y0 + 70)); sleep 0.4
  alive "$SAVER_PID" || fail "$name: a vertical move ended the show"
  move_pointer $((x0 + 90)) $((y0 + 60))
  ended_as 0 "$name: a diagonal move"
}
