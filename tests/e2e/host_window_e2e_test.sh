#!/usr/bin/env bash
# The show inside a host's window, as XScreenSaver and the screen savers
# built on its protocol run it: -root with XSCREENSAVER_WINDOW, -window-id,
# XScreenSaver's settings preview (-root and -window-id together), several
# copies at once with one music among them, following the window's size,
# ending on SIGTERM or SIGQUIT and with the window, a window larger than the screen at
# the cost of a screen, refusing a window or an option it cannot use with
# one short line, asking the window manager for nothing and never touching
# the settings file.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
host_window=$3

begin_checks
screen_w=1400 screen_h=1100
start_xvfb ${screen_w}x$screen_h
forget_music_turns_at_exit
export QT_QPA_PLATFORM=xcb

# A second of a loud tone, for the music checks.
tone_wav "$work/tone.wav" 1
# The settings file as a user left it; nothing here may change a byte.
write_settings() {  # write_settings PLAY
  mkdir -p "$(dirname "$ini")"
  printf '[COMMON]\nIS_RUNNING=0\n[GRAPHICS]\nSPEED=10\n[MUSIC]\nPLAY=%s\nFILE=%s\n' "$1" "$work/tone.wav" >"$ini"
  cp "$ini" "$work/ini-before"
}
file_unchanged() { cmp -s "$ini" "$work/ini-before"; }
write_settings 0

ref640=$(reference_frame 640x480)
ref1000=$(reference_frame 1000x560)
ref_screen=$(reference_frame "${screen_w}x$screen_h")

# What a window manager would hear from every program here.
"$host_window" --requests-to-wm >"$work/wm-requests" &
pids+=("$!")
wait_until 10 grep -q listening "$work/wm-requests" || fail "the window manager's ear did not start"

open_host() {  # open_host GEOMETRY VAR_ID VAR_PID [input-only]
  local out=$work/host-$2
  rm -f "$out"  # a window of the same name before may have left its id
  "$host_window" "$1" ${4:-} >"$out" &
  printf -v "$3" %s "$!"
  pids+=("$!")
  wait_until 10 test -s "$out" || { fail "the host window $1 did not open"; return 1; }
  printf -v "$2" %s "$(cat "$out")"
}
start_guest() {  # start_guest VAR_PID LOG ARGS...: the saver in a host's window
  local var=$1 log=$2; shift 2
  "$saver" "$@" >>"$work/$log" 2>&1 &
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

echo "--- three copies at once, each window as its host names it"
open_host 640x480+0+0 host1 host1_pid
open_host 640x480+0+600 host2 host2_pid
open_host 640x480+700+0 host3 host3_pid
# How each host names the window | the copy's command line. The first runs
# as MATE's screensaver runs its savers, without XDG_RUNTIME_DIR; the
# second is XScreenSaver's settings preview, word for word.
XSCREENSAVER_WINDOW=$host1 env -u XDG_RUNTIME_DIR "$saver" -root >"$work/guest1.log" 2>&1 &
guest1=$!
pids+=("$guest1")
start_guest guest2 guest2.log --root --window-id "$host2"
start_guest guest3 guest3.log --window-id "$((host3))"
# The title stands still for well under a second, and the copies start
# apart: each window is checked until it has shown it once.
seen=(no no no)
titles_seen() {
  screenshot "$work/shot.png"
  local i places=("0 0" "0 600" "700 0")
  for i in 0 1 2; do
    # shellcheck disable=SC2086
    [ "${seen[$i]}" = yes ] || ! shows_title_at 640 480 ${places[$i]} "$ref640" || {
      seen[$i]=yes
      keep "$work/shot.png" host-window-$i.png
    }
  done
  [ "${seen[*]}" = "yes yes yes" ]
}
wait_until 30 titles_seen || {
  fail "not every window showed the title as the renderer draws it at 640x480: ${seen[*]}"
  cat "$work"/guest*.log
  keep "$work/shot.png" host-windows-failed.png
}
[ ! -s "$work/guest1.log" ] || fail "a copy without XDG_RUNTIME_DIR said: $(head -c 300 "$work/guest1.log")"
# The frames go through memory the server shares: a file in memory only.
maps_frame_memory() { grep -q 'memfd:ravelmoor-frame' "/proc/$1/maps" 2>/dev/null; }
for guest in "$guest1" "$guest2" "$guest3"; do
  maps_frame_memory "$guest" || fail "a copy in a host's window shares no memory with the server"
done

echo "--- keys and the mouse belong to the host"
xdotool mousemove 100 100 sleep 0.2 mousemove 300 300 sleep 0.2 mousemove 150 650 sleep 0.2 key a
sleep 0.5
alive "$guest1" && alive "$guest2" && alive "$guest3" ||
  fail "a key or a mouse movement ended a copy in a host's window"

echo "--- SIGTERM: gone within 2 seconds, code 0"
kill -TERM "$guest3"
wait_until 2 gone "$guest3" || fail "SIGTERM did not end the copy within 2 seconds"
[ "$(exit_code_of "$guest3")" = 0 ] || fail "the copy ended with an error on SIGTERM"
kill "$host3_pid"

echo "--- the host window grows: the show follows"
xdotool windowsize "$host1" 1000 560
background_moved() {
  screenshot "$work/shot.png"
  show_regions 1000 560
  local ref=$bg_region
  same_pixels "$work/shot.png" "$bg_region" "$ref1000" "$ref"
}
wait_until 5 background_moved || fail "the background is not centred in the grown window"

echo "--- the host window goes: the copy in it ends"
alive "$guest2" || fail "the second copy ended with the first"
kill "$host2_pid"
wait_until 5 gone "$guest2" || fail "the copy outlived its window"
[ "$(exit_code_of "$guest2")" = 0 ] || fail "the copy ended with an error when its window went"
kill -TERM "$guest1"
wait_until 5 gone "$guest1" || fail "the first copy did not end on SIGTERM"
kill "$host1_pid"

echo "--- the host window goes while the copy is still starting: it ends all the same"
# A preview closed at once. Each delay lands in another stage of the start;
# a window gone before the copy looked at it is refused (code 2).
for delay in 0.05 0.08 0.1 0.12 0.15 0.2 0.3; do
  open_host 200x150+700+300 host5 host5_pid
  start_guest guest5 guest5.log -window-id "$host5"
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

echo "--- one music on the display: two copies, the settings' PLAY or the command line"
# SDL's disk driver writes what each copy would play into a file of its
# own; a copy that opens no audio device writes none.
audible() { [ -s "$1" ] && [ "$(od -An -v -td2 -w2 "$1" | awk '$1 > 10000 || $1 < -10000' | head -c1)" ]; }
players() {  # how many of the two copies' files hold music
  local n=0 f
  for f in "$work/audio-a.raw" "$work/audio-b.raw"; do audible "$f" && n=$((n + 1)); done
  echo "$n"
}
exactly_players() { [ "$(players)" = "$1" ]; }
open_host 320x240+700+600 hostA hostA_pid
open_host 320x240+1050+600 hostB hostB_pid
# PLAY | options of both copies | copies that play
rows=("1||1" "0||0" "0|--music|1" "1|--no-music|0" "1|--no-music --music|1")
for row in "${rows[@]}"; do
  IFS='|' read -r play options expected <<<"$row"
  label="PLAY=$play${options:+ $options}"
  write_settings "$play"
  rm -f "$work"/audio-*.raw
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio-a.raw start_guest guestA music.log --window-id "$hostA" $options
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio-b.raw start_guest guestB music.log --root --window-id "$hostB" $options
  if [ "$expected" = 1 ]; then
    wait_until 10 exactly_players 1 || fail "$label: $(players) copies play, not one"
  fi
  sleep 2
  exactly_players "$expected" || fail "$label: $(players) copies play, not $expected"
  opened=$(find "$work" -maxdepth 1 -name 'audio-*.raw' | wc -l)
  [ "$opened" = "$expected" ] || fail "$label: $opened copies opened the sound device, not $expected"
  if [ "$row" = "1||1" ]; then
    echo "    the playing copy ends first: the other takes the music over"
    if audible "$work/audio-a.raw"; then playing=$guestA waiting=$guestB rest=b; else playing=$guestB waiting=$guestA rest=a; fi
    kill -TERM "$playing" 2>/dev/null || true
    wait_until 5 gone "$playing" || fail "the playing copy did not end on SIGTERM"
    wait_until 5 audible "$work/audio-$rest.raw" || fail "no copy took the music over"
    alive "$waiting" || fail "the copy that took the music over ended"
  fi
  kill -TERM "$guestA" "$guestB" 2>/dev/null || true
  wait_until 5 gone "$guestA" && wait_until 5 gone "$guestB" || fail "$label: a copy did not end on SIGTERM"
  file_unchanged || fail "$label: the settings file changed: $(tr '\n' ' ' <"$ini")"
done
echo "    copies stopped together: the silent one never starts the music"
write_settings 1
rm -f "$work"/audio-*.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio-a.raw start_guest guestA music.log --window-id "$hostA"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio-b.raw start_guest guestB music.log --window-id "$hostB"
wait_until 10 exactly_players 1 || fail "two copies started together: $(players) play, not one"
kill -TERM "$guestA" "$guestB" 2>/dev/null || true
wait_until 5 gone "$guestA" && wait_until 5 gone "$guestB" || fail "a copy did not end on SIGTERM"
[ "$(find "$work" -maxdepth 1 -name 'audio-*.raw' | wc -l)" = 1 ] ||
  fail "a copy stopped by its host started the music"
kill "$hostA_pid" "$hostB_pid"
write_settings 0

echo "--- -root without XSCREENSAVER_WINDOW: the root window, the whole screen"
title_on_root() {
  screenshot "$work/shot.png"
  shows_title_at "$screen_w" "$screen_h" 0 0 "$ref_screen"
}
env -u XSCREENSAVER_WINDOW "$saver" -root >>"$work/root.log" 2>&1 &
guest4=$!
pids+=("$guest4")
wait_until 30 title_on_root || fail "-root alone did not show the title centred on the screen"
# SIGQUIT (Ctrl+\ where a user tries a saver out in a terminal) ends it as
# SIGTERM does.
kill -QUIT "$guest4"
wait_until 2 gone "$guest4" || fail "SIGQUIT did not end the copy on the root window within 2 seconds"
wait_until 5 gone "$guest4" && { [ "$(exit_code_of "$guest4")" = 0 ] || fail "the copy ended with an error on SIGQUIT"; }

echo "--- a window larger than the screen: the screen's part of it, at a screen's cost"
# Before, a copy drew the whole window: 1 GB at 16000 x 16000, 1.8 GB at
# 32767 x 32767 (resident, measured on this Xvfb).
most_kb=200000
for size in 16000x16000+0+0 32767x32767+0+0 16000x16000+-9000+-200; do
  open_host "$size" hostH hostH_pid
  start_guest guestH huge.log --window-id "$hostH"
  x=${size#*+}; x=${x%+*}; y=${size##*+}
  w=${size%%x*}; h=${size#*x}; h=${h%%+*}
  # The show fills the screen-sized part of the window the screen shows.
  left=$((x < 0 ? 0 : x)) top=$((y < 0 ? 0 : y))
  title_on_screen() {
    screenshot "$work/shot.png"
    shows_title_at "$screen_w" "$screen_h" "$left" "$top" "$ref_screen"
  }
  wait_until 30 title_on_screen || fail "$size: the title is not where the screen shows the window"
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$guestH/status" 2>/dev/null || echo 0)
  echo "    $size: peak resident memory $((peak / 1024)) MB"
  [ "${peak:-0}" -gt 0 ] && [ "$peak" -lt "$most_kb" ] || fail "$size: the copy took ${peak} kB"
  kill -TERM "$guestH" 2>/dev/null || true
  wait_until 5 gone "$guestH" || fail "$size: the copy did not end on SIGTERM"
  kill "$hostH_pid"
done

file_unchanged || fail "the settings file changed: $(tr '\n' ' ' <"$ini")"

echo "--- a window or an option it cannot use: code 2 and one short line saying why"
open_host 300x200+0+0 inputonly inputonly_pid input-only
open_host 300x200+0+0 gone gone_pid
kill "$gone_pid"
wait "$gone_pid" 2>/dev/null || true
sleep 0.3
long_id=$(printf '%0100000d' 0 | tr 0 q)  # 100,000 characters
# What the copy is given | what its line says
cases=(
  "-window-id|castle|not a window id: 'castle'"
  "--window-id|0x7ffffe0|no window 0x7ffffe0"
  "--window-id|$inputonly|is input-only"
  "--root --window-id|$inputonly|is input-only"
  "--window-id|$gone|no window $gone"
  "-window-id||needs a value"
  "-root /s||unknown option in a host's window"
  "-root --speed|fast|no whole number"
  "--root=1||did you mean --root?"
  "---root||did you mean --root?"
  "-windowid|$inputonly|did you mean --window-id ID?"
  "/s --speed=5||did you mean --speed N?"
  "--window-id|$long_id|not a window id: 'qqqq"
)
check_refused() {  # check_refused EXPECTED COMMAND...
  local expected=$1; shift
  local rc=0
  timeout 10 "$@" >"$work/refused.out" 2>"$work/refused.err" || rc=$?
  [ "$rc" = 2 ] || fail "$(head -c 60 <<<"$*") ended with $rc, not 2"
  [ "$(wc -l <"$work/refused.err")" = 1 ] && [ "$(wc -c <"$work/refused.err")" -le 200 ] &&
    grep -qF -- "$expected" "$work/refused.err" ||
    fail "$(head -c 60 <<<"$*") said: $(head -c 300 "$work/refused.err")"
}
for case in "${cases[@]}"; do
  IFS='|' read -r options value expected <<<"$case"
  # shellcheck disable=SC2086
  check_refused "$expected" "$saver" $options ${value:+"$value"}
done
# Values that hold a line break stay on the one line.
check_refused "not a window id: '0x12\\nrm -rf'" "$saver" --window-id "$(printf '0x12\nrm -rf')"
check_refused "XSCREENSAVER_WINDOW holds no window id: 'moor'" env XSCREENSAVER_WINDOW=moor "$saver" -root
check_refused "XSCREENSAVER_WINDOW holds no window id: 'moor\\nheath'" \
  env XSCREENSAVER_WINDOW="$(printf 'moor\nheath')" "$saver" -root
kill "$inputonly_pid"

file_unchanged || fail "a refused start changed the settings file"

echo "--- nothing asked the window manager for anything"
[ ! -s "$work/wm-requests" ] || [ "$(grep -vc listening "$work/wm-requests")" = 0 ] ||
  fail "requests to the window manager: $(grep -v listening "$work/wm-requests" | sort | uniq -c | head -5)"

echo "--- a server that shares no memory gets the same frames in the requests"
# As a remote display: without MIT-SHM each rectangle's pixels travel in
# the request.
start_xvfb ${screen_w}x$screen_h -extension MIT-SHM
open_host 640x480+0+0 hostN hostN_pid
start_guest guestN noshm.log --window-id "$hostN"
title_in_window() {
  screenshot "$work/shot.png"
  shows_title_at 640 480 0 0 "$ref640"
}
wait_until 30 title_in_window || {
  fail "without MIT-SHM the title is not as the renderer draws it at 640x480"
  keep "$work/shot.png" host-window-no-shm-failed.png
}
! maps_frame_memory "$guestN" || fail "a copy mapped frame memory the server cannot share"
kill -TERM "$guestN"
wait_until 5 gone "$guestN" || fail "the copy without MIT-SHM did not end on SIGTERM"
[ "$(exit_code_of "$guestN")" = 0 ] || fail "the copy without MIT-SHM ended with an error"
kill "$hostN_pid"

echo "--- --help names every option a host may pass"
"$saver" --help >"$work/help.txt"
for option in -root --root -window-id --window-id -speed --speed -music --music -no-music --no-music \
  XSCREENSAVER_WINDOW; do
  grep -q -- "$option\b" "$work/help.txt" || fail "--help does not name $option"
done
finish_checks "host window"
