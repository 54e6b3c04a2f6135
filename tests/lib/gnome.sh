# shellcheck shell=bash
# The tests on GNOME Shell 43: a private headless shell (mutter's virtual
# monitors, no X11), input through org.gnome.Mutter.RemoteDesktop and
# screenshots through org.gnome.Shell.Screenshot, both by the tests'
# gnome_remote client (its path in $gnome_remote). Source it after
# prelude.sh and call begin_gnome_checks; everything is stopped on exit.
#
# The shell opens the Activities overview at start, as it does at log-in;
# gnome_set_overview false leaves it. Its top-left corner is the hot corner,
# which opens the overview again: move_pointer never passes there.
# RemoteDesktop moves the pointer only by relative steps (absolute ones
# need a screen-cast stream, and so PipeWire), so the pointer is first
# pushed against the bottom-left corner, where the shell stops it, and
# each move goes from the last position.

# shellcheck source=tests/lib/desktop_session.sh
source "$ravelmoor_lib/desktop_session.sh"

begin_gnome_checks() {
  begin_checks
  at_exit stop_gnome
}

# A failure's evidence: every monitor, with the pointer.
display_snapshot() {
  [ -n "${DESKTOP_PID:-}" ] && alive "$DESKTOP_PID" && gnome_stage_shot "$1" 1
}

# start_gnome [--xwayland] WIDTHxHEIGHT [WIDTHxHEIGHT...]: a new shell
# with one virtual monitor of each size, left to right from (0, 0) in that
# order, the first the primary; the pointer at the bottom-left corner of
# the first. Sets WAYLAND_DISPLAY (a full path) and DBUS_SESSION_BUS_ADDRESS
# for every client started after it, LAYOUT_WIDTH and LAYOUT_HEIGHT, and
# GNOME_MONITORS, each monitor's WIDTHxHEIGHT+X+Y. With --xwayland the
# shell starts Xwayland for the X11 clients that come, as a GNOME session
# does: GNOME_X_DISPLAY and GNOME_XAUTHORITY name it (without, no X11).
start_gnome() {
  local size monitors=() left=0 height x11=--no-x11
  stop_gnome
  if [ "$1" = --xwayland ]; then
    x11=
    shift
  fi
  desktop_begin gnome
  GNOME_MONITORS=()
  LAYOUT_HEIGHT=0
  for size in "$@"; do
    monitors+=(--virtual-monitor "$size")
    GNOME_MONITORS+=("$size+$left+0")
    left=$((left + ${size%x*}))
    height=${size#*x}
    [ "$height" -le "$LAYOUT_HEIGHT" ] || LAYOUT_HEIGHT=$height
  done
  LAYOUT_WIDTH=$left
  desktop_launch "$desktop/gnome-shell.log" env XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    gnome-shell --headless --wayland $x11 --wayland-display ravelmoor-gnome "${monitors[@]}"
  export WAYLAND_DISPLAY=$desktop/runtime/ravelmoor-gnome
  gnome_started() { grep -q "GNOME Shell started" "$desktop/gnome-shell.log" || gone "$DESKTOP_PID"; }
  if ! wait_until 60 gnome_started || gone "$DESKTOP_PID" || [ ! -S "$WAYLAND_DISPLAY" ]; then
    echo "GNOME Shell did not start: $(tail -20 "$desktop/gnome-shell.log")" >&2
    return 1
  fi
  GNOME_X_DISPLAY= GNOME_XAUTHORITY=
  if [ -z "$x11" ]; then
    GNOME_X_DISPLAY=$(grep -o 'Using public X11 display :[0-9]*' "$desktop/gnome-shell.log" | grep -o ':[0-9]*$')
    GNOME_XAUTHORITY=$(compgen -G "$desktop/runtime/.mutter-Xwaylandauth.*" | head -1)
    [ -n "$GNOME_X_DISPLAY" ] && [ -n "$GNOME_XAUTHORITY" ] ||
      { echo "GNOME Shell made no X11 display: $(tail -5 "$desktop/gnome-shell.log")" >&2; return 1; }
  fi
  remote_start 0 "$gnome_remote" || return 1
  # The session's virtual keyboard joins the seat with its first key: a
  # client started before that would find a seat without a keyboard.
  remote key "$(evdev_code Shift_L)"
  remote move -100000 100000
  local first=$1
  pointer_x=0
  pointer_y=$((${first#*x} - 1))
}

# stop_gnome: the shell and its session, and what it left of Xwayland in
# the machine's shared folders: the sockets and locks of its public display
# and of the one after it (its own services'), unless another X server has
# taken the number since.
stop_gnome() {
  local made n owner holder
  made=
  if [ -n "$desktop" ] && [ -f "$desktop/gnome-shell.log" ]; then
    made=$(grep -o 'Using public X11 display :[0-9]*, (using :[0-9]*' "$desktop/gnome-shell.log" |
      grep -o ':[0-9]*' | tr -d : || true)
  fi
  desktop_end
  owner=$([ "$(id -u)" = 0 ] && echo nobody || id -un)
  for n in $made; do
    holder=$({ tr -dc 0-9 <"/tmp/.X$n-lock"; } 2>/dev/null || true)
    # A server that holds the number now is another test's.
    [ -z "$holder" ] || ! alive "$holder" || [ "$(ps -o stat= -p "$holder" | cut -c1)" = Z ] || continue
    [ "$(stat -c %U "/tmp/.X11-unix/X$n" 2>/dev/null)" != "$owner" ] || rm -f "/tmp/.X11-unix/X$n"
    [ -z "$holder" ] || rm -f "/tmp/.X$n-lock"
  done
  return 0
}

# gnome_stage_shot OUT CURSOR: every monitor in one picture, the pointer
# drawn in when CURSOR is 1. The shell writes the file itself, so it goes
# to the session's folder first.
gnome_stage_shot() {
  local shot
  shot=$desktop/shots/stage-$RANDOM.png
  remote shot "$shot" "$2" && mv "$shot" "$1"
}

# wl_screenshot OUT [N]: the N-th monitor (the first unless given), with
# the pointer drawn in, as a user would see it.
wl_screenshot() {
  gnome_stage_shot "$work/stage.png" 1 &&
    convert "$work/stage.png" -crop "${GNOME_MONITORS[$((${2:-1} - 1))]}" +repage "$1"
}

# press_key KEY: one key (a name evdev_code knows), pressed and released.
press_key() { remote key "$(evdev_code "$1")"; }

# move_pointer X Y: the pointer to (X, Y) of the layout, in one motion.
move_pointer() {
  remote move $(($1 - pointer_x)) $(($2 - pointer_y)) || return 1
  pointer_x=$1
  pointer_y=$2
}

# gnome_overview: "true" while the Activities overview is open, else "false".
gnome_overview() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive |
    grep -o 'true\|false'
}

# gnome_set_overview true|false: opens or leaves the overview through the
# shell's own property, and waits until its animation has ended.
gnome_set_overview() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<$1>" >/dev/null
  overview_is() { [ "$(gnome_overview)" = "$1" ]; }
  wait_until 10 overview_is "$1" || return 1
  sleep 0.6
}
