# shellcheck shell=bash
# The tests on KDE Plasma's compositor, KWin 5.27: a private kwin_wayland
# on its virtual back end, keys and the pointer through its fake-input
# protocol and screenshots through org.kde.KWin.ScreenShot2, both by the
# tests' kwin_remote client (its path in $kwin_remote). Source it after
# prelude.sh and call begin_kwin_checks; everything is stopped on exit.
#
# KWin lets only its own user's programs use fake input (it must read the
# client's executable, even with its permission checks off), so
# kwin_remote runs as the compositor's user; every other client stays the
# test's. kwin_wayland carries the file capability cap_sys_resource, and a
# container whose bounding set lacks it refuses to start the binary: there
# a copy of it (which carries no capability) runs instead.

# shellcheck source=tests/lib/desktop_session.sh
source "$ravelmoor_lib/desktop_session.sh"

begin_kwin_checks() {
  begin_checks
  at_exit stop_kwin
}

# A failure's evidence: every output, with the pointer.
display_snapshot() {
  [ -n "${DESKTOP_PID:-}" ] && alive "$DESKTOP_PID" && kwin_shot "$1" "${LAYOUT_WIDTH}x${LAYOUT_HEIGHT}+0+0"
}

# start_kwin WIDTHxHEIGHT [COUNT]: a new KWin with COUNT outputs (1 unless
# given) of that size, left to right from (0, 0). Sets WAYLAND_DISPLAY (a
# full path) and DBUS_SESSION_BUS_ADDRESS for every client started after
# it, LAYOUT_WIDTH and LAYOUT_HEIGHT, and KWIN_OUTPUTS, each output's
# WIDTHxHEIGHT+X+Y.
start_kwin() {
  local size=$1 count=${2:-1} width height i kwin=/usr/bin/kwin_wayland
  stop_kwin
  desktop_begin kwin
  width=${size%x*}
  height=${size#*x}
  KWIN_OUTPUTS=()
  for ((i = 0; i < count; i++)); do KWIN_OUTPUTS+=("$size+$((i * width))+0"); done
  LAYOUT_WIDTH=$((count * width))
  LAYOUT_HEIGHT=$height
  if ! as_compositor_user "$kwin" --version >/dev/null 2>&1; then
    cp "$kwin" "$desktop/kwin_wayland"
    kwin=$desktop/kwin_wayland
  fi
  desktop_launch "$desktop/kwin.log" env XDG_SESSION_TYPE=wayland \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$kwin" --virtual --width "$width" --height "$height" --output-count "$count" \
    --socket ravelmoor-kwin --no-lockscreen --no-global-shortcuts --no-kactivities
  export WAYLAND_DISPLAY=$desktop/runtime/ravelmoor-kwin
  kwin_up() {
    gone "$DESKTOP_PID" ||
      { [ -S "$WAYLAND_DISPLAY" ] && gdbus introspect --session -d org.kde.KWin \
        -o /org/kde/KWin/ScreenShot2 >/dev/null 2>&1; }
  }
  if ! wait_until 60 kwin_up || gone "$DESKTOP_PID"; then
    echo "KWin did not start: $(tail -20 "$desktop/kwin.log")" >&2
    return 1
  fi
  remote_start 1 "$kwin_remote"
}

stop_kwin() { desktop_end; }

# kwin_shot OUT WIDTHxHEIGHT+X+Y: that part of the layout, with the pointer.
kwin_shot() {
  local shot=$desktop/shots/shot-$RANDOM.png g=$2
  remote shot "$shot" "$(rect_part "$g" x)" "$(rect_part "$g" y)" "$(rect_part "$g" w)" \
    "$(rect_part "$g" h)" 1 && mv "$shot" "$1"
}

# wl_screenshot OUT [N]: the N-th output (the first unless given), with the
# pointer drawn in, as a user would see it.
wl_screenshot() { kwin_shot "$1" "${KWIN_OUTPUTS[$((${2:-1} - 1))]}"; }

# press_key KEY: one key (a name evdev_code knows), pressed and released.
press_key() { remote key "$(evdev_code "$1")"; }

# move_pointer X Y: the pointer to (X, Y) of the layout.
move_pointer() { remote moveto "$1" "$2"; }
