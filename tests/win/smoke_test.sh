#!/usr/bin/env bash
# The Windows screen saver under Wine on a real X display: what it draws,
# how it ends, the running flag, the music and the last-resort error box.
#   smoke_test.sh RAVELMOOR.SCR [RAVELMOOR-RENDER]
# WINEPREFIX must name a prefix made for the tests. With the Linux build's
# headless renderer, the pictures on screen are compared with its frame
# pixel for pixel.
set -euo pipefail
scr=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb_session.sh"
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  timeout 30 wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# Sound goes to ALSA's file plugin: what the program plays lands in a file,
# so the test can hear it without a sound card. Wine reads this from $HOME.
mkdir -p "$work/home"
sound=$work/sound.raw
cat >"$work/home/.asoundrc" <<ALSA
pcm.!default { type file; slave.pcm "null"; file "$sound"; format "raw" }
ALSA
export HOME=$work/home

appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
ini=$appdata/Ravelmoor/RAVELMOOR.INI
rm -rf "$appdata/Ravelmoor"
music_dir=$WINEPREFIX/drive_c/music
mkdir -p "$music_dir"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
running_flag() { tr -d '\r' <"$ini" | sed -n 's/^IS_RUNNING=//p'; }
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
saver_windows() { xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l; }
has_saver_window() { [ "$(saver_windows)" -ge 1 ]; }
start_saver() {  # start_saver ARGS...; sets SAVER_PID
  timeout 300 wine "$scr" "$@" >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  pids+=("$SAVER_PID")
  # The first start in a new prefix also builds Wine's font cache.
  wait_until 120 has_saver_window || { fail "no saver window for $*"; return 1; }
}
exit_code_of() { local rc=0; wait "$1" || rc=$?; echo "$rc"; }
close_with_key() {  # close_with_key KEY: the saver must end by itself, with code 0
  xdotool key "$1"
  wait_until 30 gone "$SAVER_PID" || fail "$1 did not close the show"
  local rc
  rc=$(exit_code_of "$SAVER_PID")
  [ "$rc" = 0 ] || fail "the show ended with $rc after $1"
}
write_ini() { printf '%s\r\n' "$@" >"$ini"; }
# The bytes of the sound file other than zero: silence is all zeros.
sound_bytes() { [ -f "$sound" ] && tr -d '\000' <"$sound" | head -c 100000 | wc -c || echo 0; }
has_sound() { [ "$(sound_bytes)" -gt 0 ]; }

# A WAV file of noise, long enough to still play while the test listens.
wav_file() {  # wav_file PATH SECONDS
  local bytes=$((22050 * 2 * $2))
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
  {
    printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '
    le32 16; printf '\x01\x00\x01\x00'; le32 22050; le32 44100; printf '\x02\x00\x10\x00'
    printf 'data'; le32 "$bytes"
    head -c "$bytes" /dev/urandom
  } >"$1"
}

start_xvfb 1024x768
xdotool mousemove 500 400
# A Wine server left from programs run without a display keeps its desktop
# off screen: the programs here start one of their own, on this display.
timeout 60 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true

reference=""
if [ -n "$render" ] && [ -x "$render" ]; then
  # The same show, headless, at a tick inside the title's hold.
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$render" --size 1024x768 --frames 100:100 \
    --out "$work/ref" >/dev/null 2>&1
  reference=$work/ref/frame-000100.png
  crop "$reference" "$work/bg-ref.png" 320x240+352+10
  crop "$reference" "$work/title-ref.png" 426x81+299+344
else
  echo "(no Linux renderer given: pictures are checked for content, not compared)"
fi

# The title stands at full strength for a few seconds; a screenshot is
# taken until one shows it.
title_shown() {
  screenshot "$work/shot.png"
  crop "$work/shot.png" "$work/bg.png" 320x240+352+10
  crop "$work/shot.png" "$work/title.png" 426x81+299+344
  if [ -n "$reference" ]; then
    [ "$(differing_pixels "$work/bg.png" "$work/bg-ref.png")" = 0 ] &&
      [ "$(differing_pixels "$work/title.png" "$work/title-ref.png")" = 0 ]
  else
    [ "$(count_pixels "$work/bg.png" "r + g + b > 0.15")" -gt 5000 ] &&
      [ "$(count_pixels "$work/title.png" "r > 0.6 && g > 0.4")" -gt 500 ]
  fi
}

echo "--- /s: the title over the background, the caption in gold"
start_saver /s
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
if wait_until 60 title_shown; then
  crop "$work/shot.png" "$work/caption.png" 426x150+187+450
  gold=$(count_pixels "$work/caption.png" "r > 0.8 && g > 0.5 && g < 0.8 && b < 0.2")
  [ "$gold" -gt 100 ] || fail "no gold caption under the title ($gold gold pixels)"
else
  fail "the title and background never matched the reference at (299, 344) and (352, 10)"
fi
cp "$work/shot.png" "${SMOKE_SCREENSHOT_DIR:-$work}/win-show-title.png" 2>/dev/null || true

echo "--- a second copy opens nothing and clears the flag"
timeout 120 wine "$scr" /s && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "second copy ended with $rc"
[ "$(saver_windows)" = 1 ] || fail "a second copy opened a window"
[ "$(running_flag)" = 0 ] || fail "the second copy did not write IS_RUNNING false"

echo "--- mouse: one axis keeps the show, both axes end it"
xdotool mousemove 520 400; sleep 0.3
xdotool mousemove 600 400; sleep 0.5
alive "$SAVER_PID" || fail "a horizontal move closed the show"
xdotool mousemove 520 470; sleep 0.5
alive "$SAVER_PID" || fail "a vertical move closed the show"
xdotool mousemove 610 460
wait_until 30 gone "$SAVER_PID" || fail "a diagonal move did not close the show"
[ "$(exit_code_of "$SAVER_PID")" = 0 ] || fail "the show ended with an error"
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after the show"

echo "--- a key ends it, a modifier alone too, and the flag reads 0 afterwards"
start_saver /S
[ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while the show runs"
close_with_key shift
[ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after Shift"
start_saver /screen
close_with_key a

echo "--- /s /c shows only the show"
start_saver /s /c
[ "$(saver_windows)" = 1 ] || fail "$(saver_windows) windows visible with /s /c"
close_with_key Escape

echo "--- no switch, /p, /a and (for now) /c open nothing and end at once"
for args in "" "/p 1234" "/a" "/c" "/c:1234" "/c 1234" "-s"; do
  # shellcheck disable=SC2086
  timeout 120 wine "$scr" $args && rc=0 || rc=$?
  [ "$rc" = 0 ] || fail "'$args' ended with $rc"
  [ "$(saver_windows)" = 0 ] || fail "'$args' left a window open"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after '$args'"
done

echo "--- a flag left set by a copy that died: one start does nothing and clears it"
write_ini "[COMMON]" "IS_RUNNING=1"
timeout 120 wine "$scr" /s && rc=0 || rc=$?
[ "$rc" = 0 ] || fail "the start over a stale flag ended with $rc"
[ "$(running_flag)" = 0 ] || fail "the start over a stale flag left IS_RUNNING at $(running_flag)"

echo "--- music: a WAV plays while the show runs; a missing file stays silent"
wav_file "$music_dir/night.wav" 20
write_ini "[MUSIC]" "PLAY=1" 'FILE=C:\music\night.wav'
rm -f "$sound"
start_saver /s
wait_until 60 has_sound || fail "the WAV file was not played"
close_with_key space
write_ini "[MUSIC]" "PLAY=1" 'FILE=C:\music\missing.wav'
rm -f "$sound"
start_saver /s
wait_until 60 title_shown || fail "the show did not run with a missing music file"
[ "$(saver_windows)" = 1 ] || fail "a missing music file brought up a window"
has_sound && fail "something played although the music file is missing"
close_with_key space

echo "--- an unwritable settings file ends the start with an error box and code 1"
rm -rf "$appdata/Ravelmoor"
: >"$appdata/Ravelmoor"  # a file where the settings folder belongs
timeout 300 wine "$scr" /s >"$work/error.log" 2>&1 &
error_pid=$!
pids+=("$error_pid")
wait_until 60 has_saver_window || fail "no error box"
screenshot "$work/error-box.png"
[ "$(count_pixels "$work/error-box.png" "r > 0.5 || g > 0.5 || b > 0.5")" -gt 1000 ] ||
  fail "the error box shows nothing"
cp "$work/error-box.png" "${SMOKE_SCREENSHOT_DIR:-$work}/win-error-box.png" 2>/dev/null || true
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove 512 384
xdotool key Return
wait_until 30 gone "$error_pid" || fail "the error box did not close"
[ "$(exit_code_of "$error_pid")" = 1 ] || fail "exit code is not 1 after a refused write"
rm -f "$appdata/Ravelmoor"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Windows smoke checks passed"
