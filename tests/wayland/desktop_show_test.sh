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
# which must leave the overview and take the keyboard, and the set-up
# dialog, which must open centred.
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
    # With Xwayland, as a GNOME session has it, for the set-up dialog.
    start_gnome --xwayland 1024x768 800x600 || { fail "GNOME Shell did not start"; finish_checks GNOME; }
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

source "$ravelmoor_lib/wayland_show.sh"
reference=$(reference_frame 1024x768)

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
      check_wayland_mouse_rule "$name" "$x0" "$y0" ;;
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

if [ "$desktop_name" = gnome ]; then
  echo "--- the set-up dialog opens centred on the primary monitor"
  gnome_set_overview false
  DISPLAY=$GNOME_X_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY XDG_CURRENT_DESKTOP=GNOME \
    "$saver" /c >"$work/setup.log" 2>&1 &
  setup_pid=$!
  pids+=("$setup_pid")
  frame_at_centre() {
    wl_screenshot "$work/setup.png" 1 &&
      crop "$work/setup.png" "$work/frame.png" "$(dialog_rect --screen 1024x768 setup frame-top)" &&
      [ "$(count_pixels "$work/frame.png" "r > 0.95 && g > 0.6 && g < 0.72 && b < 0.05")" -gt 900 ]
  }
  wait_until 20 frame_at_centre || fail "the set-up dialog's gold frame is not where a centred dialog has it"
  keep "$work/setup.png" setup-dialog-on-gnome.png
  kill "$setup_pid" 2>/dev/null
  wait "$setup_pid" 2>/dev/null || true
fi

finish_checks "$desktop_name show"
