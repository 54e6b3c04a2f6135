#!/usr/bin/env bash
# The full-screen show on the two desktops most Linux users run, each
# headless with two outputs: GNOME Shell (the show as fullscreen windows,
# Mutter having no layer-shell) and KDE Plasma's KWin (overlay-layer
# surfaces, and the fullscreen windows forced). For every case: frame for
# frame the renderer's on the first output, with a pointer that stood
# still there since before the show came and must not be seen; the other
# output black; the running flag; and one way out: a key while a terminal
# had the focus (it goes to the show, not to the terminal), the mouse rule,
# SIGTERM. On GNOME also a show that starts over the Activities overview,
# which must leave the overview and take the keyboard.
# DESKTOP is "gnome" or "kwin"; REMOTE is the tests' remote control for it.
source "$(dirname "$0")/../lib/prelude.sh"
desktop_name=$1
saver=$2
render=$3
case $desktop_name in
  gnome)
    gnome_remote=$4
    source "$ravelmoor_lib/gnome.sh"
    begin_gnome_checks
    start_gnome 1024x768 800x600 || { fail "GNOME Shell did not start"; finish_checks GNOME; }
    ;;
  kwin)
    kwin_remote=$4
    source "$ravelmoor_lib/kwin.sh"
    begin_kwin_checks
    start_kwin 1024x768 2 || { fail "KWin did not start"; finish_checks KWin; }
    ;;
  *)
    echo "usage: $0 gnome|kwin SAVER RENDER REMOTE" >&2
    exit 2
    ;;
esac

running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini" 2>/dev/null; }
reference=$(reference_frame 1024x768)
shows_reference() { wl_screenshot "$work/shot.png" 1 && [ "$(differing_pixels "$work/shot.png" "$reference")" = 0 ]; }
# ended_as RC WHAT: the show ended within a few seconds with that code, and
# the running flag is clear.
ended_as() {
  wait_until 5 gone "$SAVER_PID" || { fail "$2: the show did not end"; kill "$SAVER_PID" 2>/dev/null; return; }
  local rc
  rc=$(exit_code_of "$SAVER_PID")
  [ "$rc" = "$1" ] || fail "$2: ended with $rc, not $1: $(cat "$work/saver.log")"
  [ "$(running_flag)" = 0 ] || fail "$2: IS_RUNNING is not 0 after it"
}

# Each case: the shell kind, what the desktop shows before the show comes,
# and how the show ends. The pointer stands still at (512, 384), in the
# middle of the title, from a second before the show starts.
#   case                         shell     before     ending
gnome_cases=(
  "key-while-a-terminal-has-it   toplevel  terminal   key"
  "moves                         toplevel  desktop    moves"
  "SIGTERM                       toplevel  desktop    signal"
  "over-the-Activities-overview  toplevel  overview   key"
)
kwin_cases=(
  "key-while-a-terminal-has-it   layer     terminal   key"
  "moves                         layer     desktop    moves"
  "SIGTERM                       layer     desktop    signal"
  "key-while-a-terminal-has-it   toplevel  terminal   key"
  "moves                         toplevel  desktop    moves"
  "SIGTERM                       toplevel  desktop    signal"
)
if [ "$desktop_name" = gnome ]; then cases=("${gnome_cases[@]}"); else cases=("${kwin_cases[@]}"); fi

x0=512 y0=384
for row in "${cases[@]}"; do
  read -r name shell before ending <<<"$row"
  echo "--- $name ($shell)"
  if [ "$shell" = toplevel ]; then export RAVELMOOR_WAYLAND_SHELL=toplevel; else unset RAVELMOOR_WAYLAND_SHELL; fi
  [ "$desktop_name" != gnome ] || gnome_set_overview "$([ "$before" = overview ] && echo true || echo false)" ||
    fail "$name: the overview did not open or close before the show"
  TERMINAL_PID=
  if [ "$before" = terminal ]; then
    typing_terminal "$work/typed"
    # The terminal has the keyboard once a key typed reaches its program.
    typed_a() { [ "$(cat "$work/typed")" = a ]; }
    got_keyboard() { press_key a && wait_until 2 typed_a; }
    wait_until 20 got_keyboard || fail "$name: the terminal never had the keyboard: $(cat "$work/terminal.log")"
  fi
  # A real move first, so what lies under the pointer shows its own
  # pointer (one hidden by the case before would hide nothing), then still.
  move_pointer $((x0 - 40)) $((y0 - 40))
  move_pointer "$x0" "$y0"
  sleep 1
  "$saver" /s >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  pids+=("$SAVER_PID")
  if ! wait_until 20 shows_reference; then
    fail "$name: the show never matched the renderer's frame pixel for pixel" \
      "($(differing_pixels "$work/shot.png" "$reference") pixels differ; the pointer at $x0,$y0)"
    keep "$work/shot.png" "failed-$name-$shell.png"
  fi
  [ "$(running_flag)" = 1 ] || fail "$name: IS_RUNNING is not 1 while the show runs"
  wl_screenshot "$work/other.png" 2 && is_black "$work/other.png" ||
    fail "$name: the second output is not all black"
  if [ "$before" = overview ]; then
    keep "$work/shot.png" "over-the-overview.png"
    [ "$(gnome_overview)" = false ] || fail "$name: the overview is still open over the show"
  fi
  case $ending in
    key)
      press_key x
      ended_as 0 "$name: a key"
      if [ "$before" = terminal ]; then
        [ "$(cat "$work/typed")" = a ] || fail "$name: the key reached the terminal: '$(cat "$work/typed")'"
      fi
      if [ "$before" = overview ]; then
        [ "$(gnome_overview)" = false ] || fail "$name: the key went to the overview"
      fi ;;
    moves)
      # The first position seen counts; one axis at a time keeps the show.
      move_pointer $((x0 + 80)) "$y0"; sleep 0.4
      alive "$SAVER_PID" || fail "$name: a horizontal move ended the show"
      move_pointer "$x0" $((y0 + 70)); sleep 0.4
      alive "$SAVER_PID" || fail "$name: a vertical move ended the show"
      move_pointer $((x0 + 90)) $((y0 + 60))
      ended_as 0 "$name: a diagonal move" ;;
    signal)
      kill -TERM "$SAVER_PID"
      wait_until 2 gone "$SAVER_PID" || fail "$name: SIGTERM did not end the show within 2 s"
      ended_as 0 "$name: SIGTERM" ;;
  esac
  if [ -n "$TERMINAL_PID" ]; then
    kill "$TERMINAL_PID" 2>/dev/null
    wait "$TERMINAL_PID" 2>/dev/null || true
  fi
done

finish_checks "$desktop_name show"
