# Shared by the tests that need a real X display: starts a private Xvfb and
# offers screenshot and pixel helpers. Source it; it cleans up on exit.

start_xvfb() {  # start_xvfb WIDTHxHEIGHT [XVFB-OPTION...]
  local n size=$1
  shift
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp "$@" >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      kill "$XVFB_PID" 2>/dev/null || true
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; }

screenshot() { import -window root "$1"; }

# crop IN OUT WIDTHxHEIGHT+X+Y
crop() { convert "$1" -crop "$3" +repage "$2"; }

# differing_pixels A B: how many pixels of two same-sized images differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# count_pixels IMAGE FX-EXPRESSION: pixels for which the expression holds.
count_pixels() {
  convert "$1" -fx "($2) ? 1 : 0" -format '%[fx:round(mean*w*h)]' info:
}

# The title set on a 1024 x 768 screen, checked at two places: the
# background at (352, 10) and the title picture centred at (299, 344).
# title_reference FRAME: cuts both places from a frame of the renderer.
title_reference() {
  crop "$1" "$work/bg-ref.png" 320x240+352+10
  crop "$1" "$work/title-ref.png" 426x81+299+344
}
# title_screenshot: takes a screenshot ($work/shot.png) and cuts both
# places from it ($work/bg.png, $work/title.png), on a screen that starts
# $SHOW_LEFT pixels from the display's left edge (0 unless set).
title_screenshot() {
  local left=${SHOW_LEFT:-0}
  screenshot "$work/shot.png"
  crop "$work/shot.png" "$work/bg.png" "320x240+$((352 + left))+10"
  crop "$work/shot.png" "$work/title.png" "426x81+$((299 + left))+344"
}
# title_matches: whether a new screenshot shows the reference at both
# places, pixel for pixel.
title_matches() {
  title_screenshot
  [ "$(differing_pixels "$work/bg.png" "$work/bg-ref.png")" = 0 ] &&
    [ "$(differing_pixels "$work/title.png" "$work/title-ref.png")" = 0 ]
}

# The same two places for a show of any size: show_regions WIDTH HEIGHT
# [LEFT TOP] sets bg_region and title_region to the crop geometries of the
# background piece (10 pixels from the top) and of the title (in the
# middle), centred as the show centres them, for a show whose top-left
# corner is at (LEFT, TOP) on the screen (default 0 0).
show_regions() {
  local w=$1 h=$2 x=${3:-0} y=${4:-0}
  bg_region=320x240+$((x + w / 2 - 160))+$((y + 10))
  title_region=426x81+$((x + w / 2 - 213))+$((y + h / 2 - 40))
}
# same_pixels SHOT SHOT_REGION REF REF_REGION: whether a region of a
# screenshot equals a region of a reference frame pixel for pixel.
same_pixels() {
  local name
  name=$(mktemp -u "$work/same-XXXXXX")
  crop "$1" "$name-a.png" "$2"
  crop "$3" "$name-b.png" "$4"
  [ "$(differing_pixels "$name-a.png" "$name-b.png")" = 0 ]
}

# check_mouse_rule PID SECONDS [LEFT]: with the show of PID on screen, the
# pointer moves along one axis at a time, which must keep the show, then
# along both, which must end it within SECONDS. The first move only sets
# where the pointer was first seen. The moves are made LEFT pixels (0
# unless given) from the display's left edge.
check_mouse_rule() {
  local left=${3:-0}
  xdotool mousemove $((520 + left)) 400; sleep 0.3
  xdotool mousemove $((600 + left)) 400; sleep 0.5
  alive "$1" || fail "a horizontal move closed the show"
  xdotool mousemove $((520 + left)) 470; sleep 0.5
  alive "$1" || fail "a vertical move closed the show"
  xdotool mousemove $((610 + left)) 460
  wait_until "$2" gone "$1" || fail "a diagonal move did not close the show"
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds.
wait_until() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# settle_after_start: call right after starting the program in the
# background, with $ini set. It waits until the program has set its running
# flag, which it does just before it opens the display, and then a little
# longer, so that no polling client of ours is connecting to Xvfb at the
# same moment as the program: Xvfb now and then refuses a connection made
# alongside another one, and Qt ends a program that cannot connect.
settle_after_start() {
  flag_set() { grep -q '^IS_RUNNING=1' "$ini" 2>/dev/null; }
  wait_until 20 flag_set || true
  sleep 0.5
}

# begin_checks: a temporary home for one test script's run of the program:
# its own settings folder ($ini is the settings file), background programs
# in $pids stopped and Xvfb ended on exit, and fail() to count failures.
begin_checks() {
  work=$(mktemp -d)
  pids=()
  failures=0
  trap end_session EXIT
  export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  ini=$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI
}

end_session() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
exit_code_of() { local rc=0; wait "$1" || rc=$?; echo "$rc"; }  # of a background PID that has ended

# finish_checks WHAT: says how the checks went and exits accordingly.
finish_checks() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all $1 checks passed"
}
