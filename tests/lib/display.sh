# shellcheck shell=bash
# The X display of a test and what is read from it: one private Xvfb,
# screenshots, pixel counts and comparisons, the renderer's reference
# frames, the dialogs' rectangles from the layout table, and the mouse
# rule. Loaded by prelude.sh.

# start_xvfb WIDTHxHEIGHT [XVFB-OPTION...]: a new Xvfb, on a display number
# it picks itself and says once it listens, so two tests started at the
# same moment never land on one display. Sets DISPLAY and XVFB_PID; a
# display started before by the script is ended first.
# -noreset: an X server resets when its last client leaves and drops the
# connections that arrive meanwhile, so a program started just as a
# screenshot or xdotool ended could not connect; on a busy machine that
# moment is long enough to hit.
start_xvfb() {
  local said size=$1
  shift
  stop_xvfb
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$said" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$said" ] && alive "$XVFB_PID"; then
      export DISPLAY=":$(tr -dc 0-9 <"$said")"
      rm -f "$said"
      return 0
    fi
    sleep 0.1
  done
  rm -f "$said"
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# stop_display: whatever display the test started (the Wayland helpers
# add their compositor to it).
stop_display() { stop_xvfb; }

# display_snapshot FILE: the display as it is, for the evidence of a
# failure; nothing when the test has no display running.
display_snapshot() {
  [ -n "${XVFB_PID:-}" ] && alive "$XVFB_PID" && timeout 10 import -window root "$1" 2>/dev/null
}

screenshot() { import -window root "$1"; }

# crop IN OUT WIDTHxHEIGHT+X+Y
crop() { convert "$1" -crop "$3" +repage "$2"; }

# differing_pixels A B: how many pixels of two same-sized images differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# count_pixels IMAGE FX-EXPRESSION: pixels for which the expression holds.
count_pixels() {
  convert "$1" -fx "($2) ? 1 : 0" -format '%[fx:round(mean*w*h)]' info:
}

# reference_frame WIDTHxHEIGHT: the path of the frame the headless renderer
# ($render) draws at that size at tick 100, inside the title's hold; drawn
# once per size and script.
reference_frame() {
  local out=$work/ref-$1
  if [ ! -f "$out/frame-000100.png" ]; then
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$render" --size "$1" --frames 100:100 \
      --out "$out" >"$work/render-$1.log" 2>&1
  fi
  echo "$out/frame-000100.png"
}

# The title set on a 1024 x 768 screen, checked at two places: the
# background at (352, 10) and the title picture centred at (299, 344).
# title_reference [FRAME]: cuts both places from a frame of the renderer,
# by default its 1024 x 768 one.
title_reference() {
  local frame=${1:-}
  [ -n "$frame" ] || frame=$(reference_frame 1024x768)
  show_regions 1024 768
  crop "$frame" "$work/bg-ref.png" "$bg_region"
  crop "$frame" "$work/title-ref.png" "$title_region"
}
# title_screenshot: takes a screenshot ($work/shot.png) and cuts both
# places from it ($work/bg.png, $work/title.png), on a screen that starts
# $SHOW_LEFT pixels from the display's left edge (0 unless set).
title_screenshot() {
  screenshot "$work/shot.png"
  show_regions 1024 768 "${SHOW_LEFT:-0}"
  crop "$work/shot.png" "$work/bg.png" "$bg_region"
  crop "$work/shot.png" "$work/title.png" "$title_region"
}
# title_matches: whether a new screenshot shows the reference at both
# places, pixel for pixel.
title_matches() {
  title_screenshot
  [ "$(differing_pixels "$work/bg.png" "$work/bg-ref.png")" = 0 ] &&
    [ "$(differing_pixels "$work/title.png" "$work/title-ref.png")" = 0 ]
}
# title_differences: how far the last screenshot was from the reference.
title_differences() {
  echo "background: $(differing_pixels "$work/bg.png" "$work/bg-ref.png") pixels differ;" \
    "title: $(differing_pixels "$work/title.png" "$work/title-ref.png")"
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

# dialog_rect [--dpi N] [--screen WxH] [--centre] DIALOG PART: where the
# layout table puts a part of the set-up or About dialog, as WxH+X+Y (or
# "X Y" for its centre), on a screen of that size where the dialog stands
# centred; PART is "window", a frame edge ("frame-top" ...) or a control's
# role name. See tests/tools/dialog_geometry.cpp.
dialog_rect() {
  "${RAVELMOOR_DIALOG_GEOMETRY:-$repo/build/tests/tools/dialog_geometry}" "$@"
}
# rect_part GEOMETRY w|h|x|y: one number of WIDTHxHEIGHT+X+Y.
rect_part() {
  local g=$1
  case $2 in
    w) echo "${g%%x*}" ;;
    h) g=${g#*x}; echo "${g%%+*}" ;;
    x) g=${g#*+}; echo "${g%%+*}" ;;
    y) echo "${g##*+}" ;;
  esac
}

# check_mouse_rule PID SECONDS [LEFT]: with the show of PID on screen, the
# pointer moves along one axis at a time, which must keep the show, then
# along both, which must end it within SECONDS. The first move only sets
# where the pointer was first seen. The moves are made LEFT pixels (0
# unless given) from the display's left edge; WHERE names the place in the
# messages.
check_mouse_rule() {
  local left=${3:-0} where=${4:-}
  xdotool mousemove $((520 + left)) 400; sleep 0.3
  xdotool mousemove $((600 + left)) 400; sleep 0.5
  alive "$1" || fail "a horizontal move${where:+ $where} closed the show"
  xdotool mousemove $((520 + left)) 470; sleep 0.5
  alive "$1" || fail "a vertical move${where:+ $where} closed the show"
  xdotool mousemove $((610 + left)) 460
  wait_until "$2" gone "$1" || fail "a diagonal move${where:+ $where} did not close the show"
}
