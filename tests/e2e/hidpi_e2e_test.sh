#!/usr/bin/env bash
# /s on a dense screen (Qt scaling by 2 on a 2048 x 1536 display): the show
# is drawn in device pixels, so the background and the title keep their own
# pixel size and are centred on the whole 2048 x 1536, exactly as the
# renderer draws a frame of that size, while the caption keeps its point
# size at twice the density: about twice as tall, four times the pixels.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
start_xvfb 2048x1536
export QT_QPA_PLATFORM=xcb
ref=$(reference_frame 2048x1536)
show_regions 2048 1536
title_in_device_pixels() {
  screenshot "$work/shot.png"
  same_pixels "$work/shot.png" "$bg_region" "$ref" "$bg_region" &&
    same_pixels "$work/shot.png" "$title_region" "$ref" "$title_region"
}
# caption_pixels IMAGE: pixels brighter than a quarter below the title.
caption_pixels() {
  convert "$1" -crop 2048x700+0+830 +repage -separate -evaluate-sequence max \
    -threshold 25% -format '%[fx:round(mean*w*h)]' info:
}

echo "--- the title at its own pixel size, centred in device pixels"
xdotool mousemove 1000 700
QT_SCALE_FACTOR=2 "$saver" /s >"$work/saver.log" 2>&1 &
pid=$!
pids+=("$pid")
settle_after_start
wait_until 20 title_in_device_pixels || fail "the title and background differ from the renderer's 2048x1536 frame"
keep "$work/shot.png" hidpi.png

echo "--- the caption twice as tall"
shown=$(caption_pixels "$work/shot.png")
at96=$(caption_pixels "$ref")
awk -v a="$shown" -v b="$at96" 'BEGIN { r = a / b; exit !(r > 2.5 && r < 6) }' ||
  fail "the caption has $shown bright pixels, $at96 at 96 dpi: not about four times as many"

xdotool key a
wait_until 10 gone "$pid" || fail "a key did not close the show"
[ "$(exit_code_of "$pid")" = 0 ] || fail "the show ended with an error: $(cat "$work/saver.log")"
finish_checks HiDPI
