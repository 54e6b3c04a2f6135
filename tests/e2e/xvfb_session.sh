# Shared by the tests that need a real X display: starts a private Xvfb and
# offers screenshot and pixel helpers. Source it; it cleans up on exit.

start_xvfb() {  # start_xvfb WIDTHxHEIGHT
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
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
