#!/usr/bin/env bash
# The show on a real X display: what it draws, how it ends, the running flag.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini"; }
saver_windows() { xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l; }
has_saver_window() { [ "$(saver_windows)" -ge 1 ]; }
start_saver() {  # start_saver ARGS...; sets SAVER_PID
  "$saver" "$@" >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  pids+=("$SAVER_PID")
  settle_after_start
  wait_until 20 has_saver_window || {
    fail "no saver window for $*"
    echo "settings: $(tr '\n' ' ' < "$ini" 2>/dev/null)"
    echo "log: $(cat "$work/saver.log")"
    xwininfo -root -tree | grep -i ravelmoor || true
    return 1
  }
}

start_xvfb 1024x768
xdotool mousemove 500 400

# The reference: the same show, headless, at a tick inside the title's hold.
title_reference

echo "--- the title set over the background"
start_saver /s
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
# The title stands at full strength for a few seconds; screenshots are
# taken until one shows it, so a slow start or a busy machine cannot make
# the check miss that window.
wait_until 20 title_matches || {
  fail "the title and background never matched the reference at (299, 344) and (352, 10)"
  title_differences
}
crop "$work/shot.png" "$work/caption.png" 426x150+187+450
gold=$(count_pixels "$work/caption.png" "r > 0.8 && g > 0.5 && g < 0.8 && b < 0.2")
[ "$gold" -gt 100 ] || fail "no gold caption under the title ($gold gold pixels)"
# Written after the first frame has gone up, the caption is still the
# renderer's, pixel for pixel.
same_pixels "$work/shot.png" 426x150+187+450 "$(reference_frame 1024x768)" 426x150+187+450 ||
  fail "the caption under the title differs from the renderer's"
keep "$work/shot.png" show-title.png

echo "--- a second copy does nothing and clears the flag"
timeout 20 "$saver" /s && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "second copy ended with $rc"
[ "$(saver_windows)" = 1 ] || fail "a second copy opened a window"
[ "$(running_flag)" = 0 ] || fail "the second copy did not write IS_RUNNING false"

echo "--- mouse: one axis keeps the show, both axes end it"
check_mouse_rule "$SAVER_PID" 10
[ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show ended with an error"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

echo "--- a modifier key alone ends it"
start_saver /S
sleep 0.5
xdotool key shift
wait_until 10 gone "$SAVER_PID" || fail "Shift did not close the show"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after Shift"

echo "--- /s /c shows only the show"
start_saver /s /c
sleep 0.5
visible=$(xdotool search --onlyvisible --class ravelmoor 2>/dev/null | wc -l)
[ "$visible" = 1 ] || fail "$visible windows visible with /s /c"
xdotool key a
wait_until 10 gone "$SAVER_PID" || fail "a key did not close the show"

echo "--- a named pipe as the music file: the show runs silent and ends as usual"
mkfifo "$work/music.wav"
printf '[MUSIC]\nPLAY=1\nFILE=%s\n' "$work/music.wav" >> "$ini"
start_saver /s
wait_until 20 title_matches || fail "the show with a pipe for music never showed its title"
xdotool key a
wait_until 10 gone "$SAVER_PID" || fail "a key did not close the show with a pipe for music"
[ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show with a pipe for music ended with an error"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show with a pipe for music"
sed -i '/^\[MUSIC\]/,$d' "$ini"

echo "--- no switch, /p and /a open nothing"
for args in "" "/p 1234" "/a"; do
  # shellcheck disable=SC2086
  timeout 10 "$saver" $args && rc=0 || rc=$?
  [ "$rc" = 0 ] || fail "'$args' ended with $rc"
done
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 at the end"

echo "--- an unwritable settings file ends the start with an error box and code 1"
touch "$work/not-a-folder"
XDG_CONFIG_HOME=$work/not-a-folder "$saver" /s >"$work/error.log" 2>&1 &
error_pid=$!
pids+=("$error_pid")
box_shown() { xdotool search --onlyvisible --name '^Ravelmoor$' >/dev/null 2>&1; }
sleep 0.7  # no flag to wait for here: the write of it is what fails
wait_until 20 box_shown || fail "no error box"
screenshot "$work/error-box.png"
[ "$(count_pixels "$work/error-box.png" "r > 0.5 || g > 0.5 || b > 0.5")" -gt 1000 ] || fail "the error box shows nothing"
xdotool key Return
wait_until 10 gone "$error_pid" || fail "the error box did not close"
[ "$(exit_code_of "$error_pid")" = 1 ] || fail "exit code is not 1 after a refused write"
grep -q "Unable to write to $work/not-a-folder/ravelmoor/RAVELMOOR.INI" "$work/error.log" \
  || fail "stderr lacks the write error: $(cat "$work/error.log")"

echo "--- a last write that fails after a key: the error box, then code 1"
# The show's Qt is offscreen, for the caption alone; the box still shows.
start_saver /s
show_window=$(xdotool search --onlyvisible --name '^Ravelmoor$' | head -n1)
another_window_shown() {  # a window named as the show's, not the show's
  xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | grep -qvx "$show_window"
}
rm -f "$ini"
mkdir "$ini"
xdotool key a
wait_until 20 another_window_shown || fail "no error box after a key when the last write failed"
screenshot "$work/last-write-box.png"
[ "$(count_pixels "$work/last-write-box.png" "r > 0.5 || g > 0.5 || b > 0.5")" -gt 1000 ] ||
  fail "the error box after a key shows nothing"
xdotool key Return
wait_until 10 gone "$SAVER_PID" || fail "the error box after a key did not close"
[ "$(exit_code_of "$SAVER_PID")" = 1 ] || fail "exit code is not 1 after a last write failed"
grep -q "it is a folder, not a file" "$work/saver.log" ||
  fail "stderr lacks the last write's error: $(cat "$work/saver.log")"
rmdir "$ini"

echo "--- a server that shares no memory gets the same frames the ordinary way"
# Without MIT-SHM the show presents through Qt's backing store, the way it
# takes on a remote display.
start_xvfb 1024x768 -extension MIT-SHM
xdotool mousemove 500 400
start_saver /s
wait_until 20 title_matches || {
  fail "without MIT-SHM the title and background never matched the reference"
  title_differences
}
kill -TERM "$SAVER_PID"
wait_until 10 gone "$SAVER_PID" || fail "SIGTERM did not end the show without MIT-SHM"
[ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show without MIT-SHM ended with an error"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show without MIT-SHM"

finish_checks show
