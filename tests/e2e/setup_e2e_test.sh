#!/usr/bin/env bash
# "/c" on a real X display: the set-up dialog opens, keys drive it, OK
# stores the settings, and the show then runs at the stored speed.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
value_of() { sed -n "s/^$1=//p" "$ini"; }
dialog_shown() { xdotool search --onlyvisible --class ravelmoor >/dev/null 2>&1; }

start_xvfb 1024x768

echo "--- the dialog opens centred with its gold frame"
"$saver" /c:1234 >"$work/setup.log" 2>&1 &
pid=$!
pids+=("$pid")
settle_after_start
wait_until 20 dialog_shown || fail "no set-up dialog"
sleep 0.5
[ "$(value_of IS_RUNNING)" = 1 ] || fail "IS_RUNNING is not 1 while the dialog is open"
screenshot "$work/setup.png"
keep "$work/setup.png" setup-dialog.png
# The window as the layout table makes it, centred; the frame is gold.
crop "$work/setup.png" "$work/frame.png" "$(dialog_rect --screen 1024x768 setup frame-top)"
gold=$(count_pixels "$work/frame.png" "r > 0.95 && g > 0.6 && g < 0.72 && b < 0.05")
[ "$gold" -gt 900 ] || fail "no gold frame at the dialog's top edge ($gold gold pixels)"

echo "--- a show started meanwhile does nothing"
timeout 20 "$saver" /s || fail "the second copy failed"
[ "$(xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l)" -le 1 ] || fail "the show opened"

echo "--- keys: Tab past the disabled check box to the speed bar, two steps right, Alt+O"
xdotool key Tab Tab Tab Right Right
xdotool key alt+o
wait_until 10 gone "$pid" || fail "Alt+O did not close the dialog"
wait "$pid" || fail "the dialog ended with an error"
[ "$(value_of SPEED)" = 12 ] || fail "SPEED is '$(value_of SPEED)', not 12"
[ "$(value_of PLAY)" = 0 ] || fail "PLAY is '$(value_of PLAY)', not 0"
grep -q '^FILE=$' "$ini" || fail "FILE was not written empty"
[ "$(value_of IS_RUNNING)" = 0 ] || fail "IS_RUNNING is not 0 after the dialog"

echo "--- the show honours the stored speed"
QT_QPA_PLATFORM=offscreen "$render" --trace "$work/trace.csv" --ticks 3 >/dev/null 2>&1
[ "$(sed -n '3p' "$work/trace.csv" | cut -d, -f4)" = 12 ] || fail "the show does not fade by 12 a frame"

echo "--- Escape cancels and writes nothing"
cp "$ini" "$work/before.ini"
"$saver" /c >"$work/setup.log" 2>&1 &
pid=$!
pids+=("$pid")
settle_after_start
wait_until 20 dialog_shown || fail "no set-up dialog the second time"
sleep 0.5
xdotool key Right Escape
wait_until 10 gone "$pid" || fail "Escape did not close the dialog"
grep -v IS_RUNNING "$ini" > "$work/after-keys"
grep -v IS_RUNNING "$work/before.ini" > "$work/before-keys"
cmp -s "$work/after-keys" "$work/before-keys" || fail "Cancel changed the settings"

finish_checks set-up
