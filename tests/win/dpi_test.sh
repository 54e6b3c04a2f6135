#!/usr/bin/env bash
# The Windows screen saver under Wine at 144 pixels per inch (150 %): the
# show still covers the screen in device pixels, the title at its centre
# pixel for pixel the renderer's, the caption one and a half times as tall;
# the set-up dialog is the table scaled by 1.5, 519 x 383 with a 5-pixel
# gold frame, centred.
#   dpi_test.sh RAVELMOOR.SCR RAVELMOOR-RENDER
# WINEPREFIX names the prefix made for the tests.
source "$(dirname "$0")/../lib/prelude.sh"
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=$2
source "$ravelmoor_lib/wine.sh"

desktop='HKCU\Control Panel\Desktop'
begin_wine_checks "$desktop" LogPixels

appdata=$(wine_appdata)
ini=$appdata/Ravelmoor/RAVELMOOR.INI
rm -rf "$appdata/Ravelmoor"

reference=$(reference_frame 1024x768)
title_reference "$reference"

start_xvfb 1024x768
xdotool mousemove 500 400
restart_wineserver
timeout 60 wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  fail "could not set Wine's DPI"

# gold_box IMAGE COLOUR FUZZ: WIDTHxHEIGHT+X+Y of what is near COLOUR.
gold_box() {
  local box
  box=$(convert "$1" -fuzz "$3" -fill white -opaque "$2" -fill black +opaque white \
    -format '%@' info: 2>/dev/null) || true
  echo "${box:-0x0+0+0}"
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
  keep "$work/shot.png" win-show-144dpi.png
  # The caption under the title, in gold: one and a half times the
  # renderer's 96-DPI lines, or more where it wraps into more of them.
  crop "$work/shot.png" "$work/caption.png" 1024x318+0+450
  crop "$reference" "$work/caption-ref.png" 1024x318+0+450
  shown=$(rect_part "$(gold_box "$work/caption.png" '#ffaa00' 25%)" h)
  drawn=$(rect_part "$(gold_box "$work/caption-ref.png" '#ffaa00' 25%)" h)
  echo "    the caption: $shown pixels tall, the renderer's at 96 DPI $drawn"
  [ "$drawn" -gt 0 ] && [ $((shown * 10)) -ge $((drawn * 13)) ] ||
    fail "the caption is $shown pixels tall at 144 DPI, $drawn at 96"
else
  fail "the title at 144 DPI is not the renderer's at (299, 344) and (352, 10)"
fi
close_with_key a
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

# The set-up window as the layout table scaled to 144 DPI makes it, centred.
expected=$(dialog_rect --dpi 144 --screen 1024x768 setup window)
pen=$(rect_part "$(dialog_rect --dpi 144 setup frame-top)" h)
echo "--- /c at 144 DPI: the set-up window ${expected%%+*}, centred, its $pen-pixel gold frame along the edges"
# The frame's gold, exactly (255, 170, 0).
is_gold="r > 0.95 && abs(g - 0.667) < 0.03 && b < 0.05"
setup_box=""
setup_shown() {
  screenshot "$work/setup.png"
  setup_box=$(gold_box "$work/setup.png" '#ffaa00' 3%)
  [ "$(rect_part "$setup_box" w)" -gt 400 ]
}
start_until "$work/setup.log" setup_shown /c || fail "no gold-framed set-up window at 144 DPI"
setup_pid=$STARTED_PID
# The controls have drawn themselves once the window stands.
sleep 1
screenshot "$work/setup.png"
keep "$work/setup.png" win-setup-144dpi.png
w=$(rect_part "$setup_box" w) h=$(rect_part "$setup_box" h)
x=$(rect_part "$setup_box" x) y=$(rect_part "$setup_box" y)
near "$w" "$(rect_part "$expected" w)" 1 && near "$h" "$(rect_part "$expected" h)" 1 ||
  fail "the set-up window is ${w}x$h at 144 DPI, not ${expected%%+*}"
near "$x" "$(rect_part "$expected" x)" 1 && near "$y" "$(rect_part "$expected" y)" 1 ||
  fail "the set-up window stands at ($x, $y), not centred"
crop "$work/setup.png" "$work/top.png" "${w}x$pen+$x+$y"
crop "$work/setup.png" "$work/bottom.png" "${w}x$pen+$x+$((y + h - pen))"
crop "$work/setup.png" "$work/left.png" "${pen}x$h+$x+$y"
crop "$work/setup.png" "$work/right.png" "${pen}x$h+$((x + w - pen))+$y"
for side in top bottom left right; do
  gold=$(count_pixels "$work/$side.png" "$is_gold")
  size=$(convert "$work/$side.png" -format '%[fx:w*h]' info:)
  [ "$gold" = "$size" ] || fail "the frame's $side edge is $gold of $size pixels gold"
done
# Inside the frame, black: the pen is as wide as the table says, not more.
crop "$work/setup.png" "$work/inside.png" "1x1+$((x + pen))+$((y + h / 2))"
[ "$(count_pixels "$work/inside.png" "r + g + b == 0")" = 1 ] || fail "the frame is wider than $pen pixels"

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
  keep "$work/about.png" win-about-144dpi.png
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
