# shellcheck shell=bash
# The tests on a real Wayland compositor: a private headless sway with
# pixman rendering and no input devices, screenshots with grim, keys with
# wtype, and a virtual pointer. Source it after prelude.sh and call
# begin_wayland_checks; everything is stopped on exit.
#
# sway refuses to run as root, so as root it runs as the unprivileged user
# "nobody" in a folder of its own. The clients (the saver, grim, wtype)
# stay this user and reach its socket by its full path.

# shellcheck source=tests/lib/desktop_session.sh
source "$ravelmoor_lib/desktop_session.sh"

begin_wayland_checks() {
  sway_home=
  SWAY_PID=
  POINTER_PID=
  begin_checks
  at_exit stop_sway
  at_exit stop_pointer
}

# A failure's evidence: what the first output shows.
display_snapshot() {
  [ -n "${SWAY_PID:-}" ] && alive "$SWAY_PID" && timeout 10 grim -c -o HEADLESS-1 "$1" 2>/dev/null
}

# start_sway WIDTHxHEIGHT: a new sway with one output of that size; sets
# WAYLAND_DISPLAY (a full path) and SWAYSOCK for every client started after.
start_sway() {
  local size=$1 config
  stop_sway
  sway_home=$(mktemp -d -p "$work" sway-XXXXXX)
  mkdir -p "$sway_home/runtime"
  config=$sway_home/config
  cat >"$config" <<CONFIG
xwayland disable
output HEADLESS-1 mode ${size}
output HEADLESS-1 position 0 0
CONFIG
  chmod 755 "$work" "$sway_home"
  chmod 644 "$config"
  chmod 700 "$sway_home/runtime"
  [ "$(id -u)" != 0 ] || chown nobody:nogroup "$sway_home/runtime"
  env -i PATH=/usr/bin:/bin HOME="$sway_home" XDG_RUNTIME_DIR="$sway_home/runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    setsid bash -c "$(declare -f as_compositor_user); as_compositor_user sway -c '$config'" \
    >"$sway_home/sway.log" 2>&1 &
  SWAY_PID=$!
  export WAYLAND_DISPLAY=$sway_home/runtime/wayland-1
  sway_socket() { compgen -G "$sway_home/runtime/sway-ipc.*.sock" >/dev/null && [ -S "$WAYLAND_DISPLAY" ]; }
  if ! wait_until 20 sway_socket; then
    echo "sway did not start: $(cat "$sway_home/sway.log")" >&2
    return 1
  fi
  SWAYSOCK=$(compgen -G "$sway_home/runtime/sway-ipc.*.sock")
  export SWAYSOCK
  wait_until 10 swaymsg -t get_outputs >/dev/null 2>&1
}

# stop_sway: ends the compositor (the whole process group it leads).
stop_sway() {
  [ -n "${SWAY_PID:-}" ] || return 0
  kill -TERM -- "-$SWAY_PID" 2>/dev/null || true
  wait "$SWAY_PID" 2>/dev/null || true
  SWAY_PID=
}

# kill_sway: the compositor dies at once, as a crash would end it.
kill_sway() {
  kill -KILL -- "-$SWAY_PID" 2>/dev/null || true
  wait "$SWAY_PID" 2>/dev/null || true
  SWAY_PID=
}

# add_output WIDTHxHEIGHT X Y: a new headless output placed at (X, Y);
# prints its name.
add_output() {
  local before name
  before=$(output_names)
  swaymsg create_output >/dev/null
  name=$(comm -13 <(echo "$before") <(output_names) | head -1)
  swaymsg output "$name" mode "$1" position "$2" "$3" >/dev/null
  echo "$name"
}

output_names() { swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | cut -d'"' -f4 | sort; }

# wl_screenshot OUT [OUTPUT]: one output (the first unless named) with the
# pointer drawn in, as a user would see it.
wl_screenshot() { grim -c -o "${2:-HEADLESS-1}" "$1" 2>/dev/null; }

# press_key KEY: one key, pressed and released through a virtual keyboard
# (after a moment, so the compositor has its key map first).
press_key() { wtype -s 300 -k "$1"; }

# start_pointer: a virtual pointer on the seat, moved with move_pointer.
start_pointer() {
  stop_pointer
  rm -f "$work/pointer.in"
  mkfifo "$work/pointer.in"
  "$virtual_pointer" <"$work/pointer.in" >"$work/pointer.out" 2>&1 &
  POINTER_PID=$!
  exec 7>"$work/pointer.in"
  pointer_ready() { grep -q ready "$work/pointer.out"; }
  wait_until 10 pointer_ready || { echo "no virtual pointer: $(cat "$work/pointer.out")" >&2; return 1; }
}

stop_pointer() {
  [ -n "${POINTER_PID:-}" ] || return 0
  exec 7>&- || true
  wait "$POINTER_PID" 2>/dev/null || true
  POINTER_PID=
}

# move_pointer X Y: the pointer to (X, Y) of the layout, which spans
# LAYOUT_WIDTH x LAYOUT_HEIGHT from (0, 0).
move_pointer() {
  local answers
  answers=$(grep -c ok "$work/pointer.out" || true)
  echo "move $1 $2 $LAYOUT_WIDTH $LAYOUT_HEIGHT" >&7
  moved() { [ "$(grep -c ok "$work/pointer.out")" -gt "$answers" ]; }
  wait_until 5 moved
}
