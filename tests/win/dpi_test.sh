#!/usr/bin/env bash
# The Windows screen saver under Wine at 144 pixels per inch (150 %): the
# show still covers the screen in device pixels, the title at its centre
# pixel for pixel the renderer's, the caption one and a half times as tall;
# the set-up dialog is the table scaled by 1.5, 519 x 383 with a 5-pixel
# gold frame, centred.
#   dpi_test.sh RAVELMOOR.SCR RAVELMOOR-RENDER
# WINEPREFIX must name a prefix made for the tests; SMOKE_SCREENSHOT_DIR,
# when set, receives the screenshots.
set -euo pipefail
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb_session.sh"
source "$here/wine_session.sh"
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

desktop='HKCU\Control Panel\Desktop'
begin_wine_checks "$desktop" LogPixels

appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
ini=$appdata/Ravelmoor/RAVELMOOR.INI
rm -rf "$appdata/Ravelmoor"

QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$render" --size 1024x768 --frames 100:100 \
  --out "$work/ref" >/dev/null 2>&1
reference=$work/ref/frame-000100.png
title_reference "$reference"

start_xvfb 1024x768
xdotool mousemove 500 400
timeout 60 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
timeout 60 wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  fail "could not set Wine's DPI"

# gold_box IMAGE COLOUR FUZZ: WIDTHxHEIGHT+X+Y of what is near COLOUR.
gold_box() {
  local box
  box=$(convert "$1" -fuzz "$3" -fill white -opaque "$2" -fill black +opaque white \
    -format '%@' info: 2>/dev/null) || true
  echo "${box:-0x0+0+0}"
}
box_part() {  # box_part GEOMETRY w|h|x|y
  local g=$1
  case $2 in
    w) echo "${g%%x*}" ;;
    h) g=${g#*x}; echo "${g%%+*}" ;;
    x) g=${g#*+}; echo "${g%%+*}" ;;
    y) echo "${g##*+}" ;;
  esac
}
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }  # near A B TOLERANCE

echo "--- the manifest asks for each monitor's own DPI, per-monitor v2 first"
grep -aq '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "$scr" ||
  fail "the .scr's manifest does not ask for per-monitor v2"
grep -aq '<dpiAware[^>]*>true/pm</dpiAware>' "$scr" ||
  fail "the .scr's manifest has no per-monitor fallback for Windows 8.1"

echo "--- /s at 144 DPI: the whole screen in device pixels, the title centred, the caption in 12 points at 144"
start_saver /s
if wait_until 60 title_matches; then
  cp "$work/shot.png" "${SMOKE_SCREENSHOT_DIR:-$work}/win-show-144dpi.png" 2>/dev/null || true
  # The caption under the title, in gold: one and a half times the
  # renderer's 96-DPI lines, or more where it wraps into more of them.
  crop "$work/shot.png" "$work/caption.png" 1024x318+0+450
  crop "$reference" "$work/caption-ref.png" 1024x318+0+450
  shown=$(box_part "$(gold_box "$work/caption.png" '#ffaa00' 25%)" h)
  drawn=$(box_part "$(gold_box "$work/caption-ref.png" '#ffaa00' 25%)" h)
  echo "    the caption: $shown pixels tall, the renderer's at 96 DPI $drawn"
  [ "$drawn" -gt 0 ] && [ $((shown * 10)) -ge $((drawn * 13)) ] ||
    fail "the caption is $shown pixels tall at 144 DPI, $drawn at 96"
else
  fail "the title at 144 DPI is not the renderer's at (299, 344) and (352, 10)"
fi
close_with_key a
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

echo "--- /c at 144 DPI: the set-up window 519 x 383, centred, its 5-pixel gold frame along the edges"
# The frame's gold, exactly (255, 170, 0).
is_gold="r > 0.95 && abs(g - 0.667) < 0.03 && b < 0.05"
setup_box=""
setup_shown() {
  screenshot "$work/setup.png"
  setup_box=$(gold_box "$work/setup.png" '#ffaa00' 3%)
  [ "$(box_part "$setup_box" w)" -gt 400 ]
}
start_until "$work/setup.log" setup_shown /c || fail "no gold-framed set-up window at 144 DPI"
setup_pid=$STARTED_PID
# The controls have drawn themselves once the window stands.
sleep 1
screenshot "$work/setup.png"
cp "$work/setup.png" "${SMOKE_SCREENSHOT_DIR:-$work}/win-setup-144dpi.png" 2>/dev/null || true
w=$(box_part "$setup_box" w) h=$(box_part "$setup_box" h)
x=$(box_part "$setup_box" x) y=$(box_part "$setup_box" y)
near "$w" 519 1 && near "$h" 383 1 || fail "the set-up window is ${w}x$h at 144 DPI, not 519x383"
near "$x" $(((1024 - w) / 2)) 1 && near "$y" $(((768 - h) / 2)) 1 ||
  fail "the set-up window stands at ($x, $y), not centred"
pen=5
crop "$work/setup.png" "$work/top.png" "${w}x$pen+$x+$y"
crop "$work/setup.png" "$work/bottom.png" "${w}x$pen+$x+$((y + h - pen))"
crop "$work/setup.png" "$work/left.png" "${pen}x$h+$x+$y"
crop "$work/setup.png" "$work/right.png" "${pen}x$h+$((x + w - pen))+$y"
for side in top bottom left right; do
  gold=$(count_pixels "$work/$side.png" "$is_gold")
  size=$(convert "$work/$side.png" -format '%[fx:w*h]' info:)
  [ "$gold" = "$size" ] || fail "the frame's $side edge is $gold of $size pixels gold"
done
# Inside the frame, black: the pen is 5 pixels wide, not more.
crop "$work/setup.png" "$work/inside.png" "1x1+$((x + pen))+$((y + h / 2))"
[ "$(count_pixels "$work/inside.png" "r + g + b == 0")" = 1 ] || fail "the frame is wider than 5 pixels"

echo "--- the About dialog at 144 DPI: the same scaled window, in the same place"
xdotool mousemove 512 300
crop "$work/setup.png" "$work/before-about.png" "$setup_box"
xdotool key alt+a
about_shown() {
  screenshot "$work/about.png"
  crop "$work/about.png" "$work/about-window.png" "$setup_box"
  [ "$(differing_pixels "$work/about-window.png" "$work/before-about.png")" -gt 2000 ]
}
if wait_until 30 about_shown; then
  cp "$work/about.png" "${SMOKE_SCREENSHOT_DIR:-$work}/win-about-144dpi.png" 2>/dev/null || true
  [ "$(gold_box "$work/about.png" '#ffaa00' 3%)" = "$setup_box" ] ||
    fail "the About window is $(gold_box "$work/about.png" '#ffaa00' 3%), not $setup_box"
  xdotool key Escape
  wait_until 30 eval '! about_shown' || fail "Escape did not close the About dialog"
else
  fail "Alt+A showed no About dialog"
fi
xdotool key Escape
wait_until 30 gone "$setup_pid" || fail "Escape did not close the set-up dialog"
[ "$(exit_code_of "$setup_pid")" = 0 ] || fail "the set-up dialog ended with an error"

finish_checks "144-DPI"
