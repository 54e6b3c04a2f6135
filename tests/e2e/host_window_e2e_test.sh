#!/usr/bin/env bash
# The show inside a host's window, as XScreenSaver and the screen savers
# built on its protocol run it: -root with XSCREENSAVER_WINDOW, -window-id,
# several copies at once, following the window's size, ending on SIGTERM or
# SIGQUIT and with the window, refusing a window it cannot use, and never
# touching the settings file.
set -euo pipefail
saver=$1
render=$2
host_window=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"

begin_checks
start_xvfb 1100x1100
export QT_QPA_PLATFORM=xcb

# A second of a loud tone, for the music checks.
python3 - "$work/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(20000 * math.sin(i / 10))) for i in range(22050)))
PY
# The settings file as a user left it; nothing here may change a byte.
mkdir -p "$(dirname "$ini")"
printf '[COMMON]\nIS_RUNNING=0\n[GRAPHICS]\nSPEED=10\n[MUSIC]\nPLAY=0\nFILE=%s\n' "$work/tone.wav" >"$ini"
cp "$ini" "$work/ini-before"
file_unchanged() { cmp -s "$ini" "$work/ini-before"; }

for size in 640x480 1000x560; do
  QT_QPA_PLATFORM=offscreen "$render" --size "$size" --frames 100:100 --out "$work/ref-$size" >/dev/null 2>&1
done
ref640=$work/ref-640x480/frame-000100.png
ref1000=$work/ref-1000x560/frame-000100.png

open_host() {  # open_host GEOMETRY VAR_ID VAR_PID: a host window and its id
  local out=$work/host-$2
  "$host_window" "$1" >"$out" &
  printf -v "$3" %s "$!"
  pids+=("$!")
  wait_until 10 test -s "$out" || { fail "the host window $1 did not open"; return 1; }
  printf -v "$2" %s "$(cat "$out")"
}
start_guest() {  # start_guest VAR_PID ARGS...: the saver in a host's window
  local var=$1; shift
  "$saver" "$@" >>"$work/guest.log" 2>&1 &
  printf -v "$var" %s "$!"
  pids+=("$!")
}
shows_title_at() {  # shows_title_at WIDTH HEIGHT LEFT TOP REF
  show_regions "$1" "$2"
  local ref_bg=$bg_region ref_title=$title_region
  show_regions "$1" "$2" "$3" "$4"
  same_pixels "$work/shot.png" "$bg_region" "$5" "$ref_bg" &&
    same_pixels "$work/shot.png" "$title_region" "$5" "$ref_title"
}
both_titles() {
  screenshot "$work/shot.png"
  shows_title_at 640 480 0 0 "$ref640" && shows_title_at 640 480 0 600 "$ref640"
}

open_host 640x480+0+0 host1 host1_pid
open_host 640x480+0+600 host2 host2_pid
echo "--- XSCREENSAVER_WINDOW with -root, and -window-id in decimal: two copies at once"
XSCREENSAVER_WINDOW=$host1 start_guest guest1 -root
start_guest guest2 --window-id "$((host2))"
wait_until 30 both_titles || {
  fail "the two windows never both showed the title as the renderer draws it at 640x480"
  cat "$work/guest.log"
}
cp "$work/shot.png" "${E2E_SCREENSHOT_DIR:-$work}/host-windows.png" 2>/dev/null || true

echo "--- keys and the mouse belong to the host"
xdotool mousemove 100 100 sleep 0.2 mousemove 300 300 sleep 0.2 mousemove 150 650 sleep 0.2 key a
sleep 0.5
alive "$guest1" && alive "$guest2" || fail "a key or a mouse movement ended a copy in a host's window"

echo "--- the host window grows: the show follows"
xdotool windowsize "$host1" 1000 560
background_moved() {
  screenshot "$work/shot.png"
  show_regions 1000 560
  local ref=$bg_region
  same_pixels "$work/shot.png" "$bg_region" "$ref1000" "$ref"
}
wait_until 5 background_moved || fail "the background is not centred in the grown window"

echo "--- SIGTERM: gone within a second, code 0"
kill -TERM "$guest1"
wait_until 1 gone "$guest1" || fail "SIGTERM did not end the copy within a second"
[ "$(exit_code_of "$guest1")" = 0 ] || fail "the copy ended with an error on SIGTERM"

echo "--- the host window goes: the copy in it ends"
alive "$guest2" || fail "the second copy ended with the first"
kill "$host2_pid"
wait_until 5 gone "$guest2" || fail "the copy outlived its window"
[ "$(exit_code_of "$guest2")" = 0 ] || fail "the copy ended with an error when its window went"

echo "--- the host window goes while the copy is still starting: it ends all the same"
# A preview closed at once. Each delay lands in another stage of the start;
# a window gone before the copy looked at it is refused (code 2).
for delay in 0.05 0.08 0.1 0.12 0.15 0.2 0.3; do
  open_host 200x150+700+300 host5 host5_pid
  start_guest guest5 -window-id "$host5"
  sleep "$delay"
  kill "$host5_pid"
  if wait_until 3 gone "$guest5"; then
    rc=$(exit_code_of "$guest5")
    [ "$rc" = 0 ] || [ "$rc" = 2 ] || fail "the copy ended with $rc when its window went after ${delay} s"
  else
    fail "the copy outlived a window that went ${delay} s after it started"
    kill -TERM "$guest5" 2>/dev/null || true
  fi
done

echo "--- music only with --music, from the settings file's FILE, whatever PLAY says"
# SDL's disk driver writes what would be played into a file.
audible() { [ -s "$1" ] && [ "$(od -An -v -td2 -w2 "$1" | awk '$1 > 10000 || $1 < -10000' | head -c1)" ]; }
open_host 320x240+700+0 host3 host3_pid
for music in "" --music; do
  rm -f "$work/audio.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw start_guest guest3 -window-id "$host3" $music
  sleep 3
  if [ -n "$music" ]; then
    wait_until 10 audible "$work/audio.raw" || fail "--music played nothing"
  else
    [ ! -e "$work/audio.raw" ] || fail "a copy without --music opened the sound device"
  fi
  kill -TERM "$guest3"
  wait_until 5 gone "$guest3" || fail "the copy ${music:-without music} did not end on SIGTERM"
done

echo "--- -root without XSCREENSAVER_WINDOW: the root window, the whole screen"
kill "$host1_pid" "$host3_pid"
QT_QPA_PLATFORM=offscreen "$render" --size 1100x1100 --frames 100:100 --out "$work/ref-root" >/dev/null 2>&1
title_on_root() {
  screenshot "$work/shot.png"
  shows_title_at 1100 1100 0 0 "$work/ref-root/frame-000100.png"
}
env -u XSCREENSAVER_WINDOW "$saver" -root >>"$work/guest.log" 2>&1 &
guest4=$!
pids+=("$guest4")
wait_until 30 title_on_root || fail "-root alone did not show the title centred on the screen"
# SIGQUIT (Ctrl+\ where a user tries a saver out in a terminal) ends it as
# SIGTERM does.
kill -QUIT "$guest4"
wait_until 1 gone "$guest4" || fail "SIGQUIT did not end the copy on the root window within a second"
wait_until 5 gone "$guest4" && { [ "$(exit_code_of "$guest4")" = 0 ] || fail "the copy ended with an error on SIGQUIT"; }

file_unchanged || fail "the settings file changed: $(tr '\n' ' ' <"$ini")"

echo "--- a window it cannot use: code 2 and one line saying why"
check_refused() {  # check_refused EXPECTED_TEXT ENV... -- ARGS...
  local expected=$1; shift
  local -a env_vars=()
  while [ "$1" != -- ]; do env_vars+=("$1"); shift; done
  shift
  local rc=0
  env "${env_vars[@]}" timeout 10 "$saver" "$@" >"$work/refused.out" 2>"$work/refused.err" || rc=$?
  [ "$rc" = 2 ] || fail "$* ended with $rc, not 2"
  [ "$(wc -l <"$work/refused.err")" = 1 ] && grep -q "$expected" "$work/refused.err" ||
    fail "$* said: $(cat "$work/refused.err")"
}
check_refused "not a window id: 'castle'" -- -window-id castle
check_refused "no window 0x7ffffe0" -- --window-id 0x7ffffe0
check_refused "XSCREENSAVER_WINDOW holds no window id" XSCREENSAVER_WINDOW=moor -- -root
check_refused "needs a value" -- -window-id
check_refused "unknown option" -- -root /s
check_refused "no whole number" -- -root --speed fast

file_unchanged || fail "a refused start changed the settings file"

echo "--- --help names every option a host may pass"
"$saver" --help >"$work/help.txt"
for option in -root --root -window-id --window-id -speed --speed -music --music XSCREENSAVER_WINDOW; do
  grep -q -- "$option\b" "$work/help.txt" || fail "--help does not name $option"
done
finish_checks "host window"
