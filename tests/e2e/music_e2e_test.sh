#!/usr/bin/env bash
# Music never holds the show up nor lets anyone else decide it: a huge
# music file is refused or streamed, never read whole, and a sound device
# that never answers keeps only the music waiting, so the title comes as
# always and the peak memory stays a show's. The copies on one display play
# one music whatever XDG_RUNTIME_DIR says, also when it names a shared
# folder where another user planted files at every name the lock could
# have. And a run with music and no session bus starts no bus, nor anything
# else that outlives it.
#   music_e2e_test.sh RAVELMOOR RENDERER TEST_HOST_WINDOW
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2
host_window=$3

begin_checks
start_xvfb 1024x768
forget_music_turns_at_exit
export QT_QPA_PLATFORM=xcb
xdotool mousemove 500 400
title_reference
flag_is() { [ "$(sed -n 's/^IS_RUNNING=//p' "$ini")" = "$1" ]; }
write_settings() {  # write_settings FILE
  mkdir -p "$(dirname "$ini")"
  printf '[COMMON]\nIS_RUNNING=0\n[MUSIC]\nPLAY=1\nFILE=%s\n' "$1" >"$ini"
}
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# What SDL's disk driver writes in place of a sound card: music is there
# once a sample is loud.
audible() { [ -s "$1" ] && [ "$(od -An -v -td2 -w2 "$1" | awk '$1 > 10000 || $1 < -10000' | head -c1)" ]; }

# sparse FILE HEAD_FILE SIZE: FILE begins with HEAD_FILE's bytes and runs
# to SIZE bytes, the rest a hole that takes no room on disk.
sparse() { cp "$2" "$1" && truncate -s "$3" "$1"; }
huge=$((1900 * 1024 * 1024))
tone_wav "$work/tone.wav" 1
# A MIDI file's header before 1.9 GB of nothing.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\4\0\377\57\0' >"$work/head.mid"
sparse "$work/huge.mid" "$work/head.mid" "$huge"
# A second of the tone, then silence: its data chunk runs to the end of
# 1.9 GB.
sparse "$work/huge.wav" "$work/tone.wav" "$huge"
/usr/bin/python3 - "$work/huge.wav" "$huge" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(40)
    f.write(struct.pack("<I", int(sys.argv[2]) - 44))
PY
mkfifo "$work/device.pipe"  # a sound device nobody ever reads

# Two host windows, for the copies that run in one.
"$host_window" 320x240+0+0 >"$work/host-a" &
pids+=("$!")
"$host_window" 320x240+400+0 >"$work/host-b" &
pids+=("$!")
wait_until 10 test -s "$work/host-a" && wait_until 10 test -s "$work/host-b" ||
  fail "the host windows did not open"

# First, before any other run on this display: a bus launched for one is
# found again by the next, which then starts nothing.
echo "--- no session bus: the run starts nothing that outlives it"
write_settings "$work/tone.wav"
# Every process the run starts inherits this mark.
mark=RAVELMOOR_TEST_RUN=$$-$RANDOM
marked() {  # the marked processes but the one given, as "PID NAME" lines
  local p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" != "$1" ] && grep -qzx "$mark" "$p/environ" 2>/dev/null &&
      echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)"
  done
  return 0
}
# How it starts | its arguments
for row in "full screen|/s" "in a host's window|--window-id $(cat "$work/host-a")"; do
  IFS='|' read -r label arguments <<<"$row"
  rm -f "$work/audio.raw"
  # shellcheck disable=SC2086
  env -u DBUS_SESSION_BUS_ADDRESS "$mark" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    "$saver" $arguments >"$work/bus.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wait_until 20 audible "$work/audio.raw" || fail "$label: the music did not play"
  others=$(marked "$pid")
  [ -z "$others" ] || fail "$label: the run started ${others//$'\n'/, }"
  kill -TERM "$pid"
  wait_until 5 gone "$pid" || fail "$label: the run did not end on SIGTERM"
  sleep 0.5
  others=$(marked "$pid")
  [ -z "$others" ] || fail "$label: left behind: ${others//$'\n'/, }"
  for p in $(marked "$pid" | cut -d' ' -f1); do kill "$p" 2>/dev/null || true; done
done

# The show at 1024 x 768 peaks near 40 MB with music; reading 1.9 GB whole
# took 3.9 GB.
most_kb=150000
echo "--- music that never holds up the first frame"
# What plays | SDL's disk device | heard
rows=(
  "huge.mid|audio.raw|no"
  "huge.wav|audio.raw|yes"
  "tone.wav|device.pipe|no"
)
for row in "${rows[@]}"; do
  IFS='|' read -r file device heard <<<"$row"
  label="$file into $device"
  write_settings "$work/$file"
  rm -f "$work/audio.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/$device "$saver" /s >"$work/show.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wait_until 20 title_matches || fail "$label: the title never came ($(title_differences))"
  if [ "$heard" = yes ]; then
    wait_until 10 audible "$work/audio.raw" || fail "$label: the music did not play"
  fi
  peak=$(peak_kb "$pid")
  echo "    $label: peak resident memory $((peak / 1024)) MB"
  [ "${peak:-0}" -gt 0 ] && [ "$peak" -lt "$most_kb" ] || fail "$label: the show took $peak kB"
  if [ "$heard" = no ] && audible "$work/audio.raw"; then fail "$label: music played"; fi
  kill -TERM "$pid"
  wait_until 2 gone "$pid" || fail "$label: SIGTERM did not end the show"
  if wait_until 5 gone "$pid"; then
    [ "$(exit_code_of "$pid")" = 0 ] || fail "$label: the show ended with an error"
  else
    kill -KILL "$pid"  # a show stuck in its music answers nothing else
  fi
  flag_is 0 || fail "$label: IS_RUNNING is not 0 after the show"
done
keep "$work/shot.png" title-with-a-silent-device.png

echo "--- one music on the display, whatever XDG_RUNTIME_DIR says"
write_settings "$work/tone.wav"
# A runtime folder every user may write, where the user nobody put a pipe,
# a file and a link at each name the lock could have had here.
shared=$(mktemp -d)
at_exit rm -rf "$shared"
chmod 1777 "$shared"
number=${DISPLAY#:}
if as_nobody true 2>/dev/null; then
  for name in "ravelmoor-music-display-$number.lock" \
    "ravelmoor-music-$(hostname)-display-$number.lock"; do
    as_nobody mkfifo "$shared/$name"
    as_nobody sh -c 'umask 077 && : >"$1.file" && ln -s /dev/null "$1.link"' sh "$shared/$name"
  done
  planted="$shared"
else
  echo "SKIPPED: not root, and 'sudo -u nobody' is not allowed: nothing of another user can be planted"
  planted=
fi
# The first copy's XDG_RUNTIME_DIR | the second's ("-" unset)
runtimes=("$XDG_RUNTIME_DIR|-" "-|$XDG_RUNTIME_DIR")
[ -z "$planted" ] || runtimes+=("$planted|-" "$XDG_RUNTIME_DIR|$planted" "$planted|$planted")
players() {
  local n=0 f
  for f in "$work/audio-a.raw" "$work/audio-b.raw"; do audible "$f" && n=$((n + 1)); done
  echo "$n"
}
one_player() { [ "$(players)" = 1 ]; }
start_copy() {  # start_copy LETTER RUNTIME: a copy in its host's window
  local environment=(env)
  if [ "$2" = - ]; then environment+=(-u XDG_RUNTIME_DIR); else environment+=(XDG_RUNTIME_DIR="$2"); fi
  environment+=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio-$1.raw")
  "${environment[@]}" "$saver" --window-id "$(cat "$work/host-$1")" >>"$work/copies.log" 2>&1 &
  pids+=("$!")
  copy=$!
}
for row in "${runtimes[@]}"; do
  IFS='|' read -r first second <<<"$row"
  label="XDG_RUNTIME_DIR $first and $second"
  rm -f "$work"/audio-*.raw
  start_copy a "$first"
  copy_a=$copy
  start_copy b "$second"
  copy_b=$copy
  wait_until 10 one_player || fail "$label: $(players) copies play, not one"
  sleep 2
  [ "$(players)" = 1 ] || fail "$label: $(players) copies play, not one"
  alive "$copy_a" && alive "$copy_b" || fail "$label: a copy ended: $(tail -3 "$work/copies.log")"
  kill -TERM "$copy_a" "$copy_b" 2>/dev/null || true
  wait_until 5 gone "$copy_a" && wait_until 5 gone "$copy_b" || fail "$label: a copy did not end"
done
[ -z "$planted" ] || [ -z "$(find "$planted" -mindepth 1 -user "$(id -u)")" ] ||
  fail "a copy made files in the shared runtime folder: $(find "$planted" -mindepth 1 -user "$(id -u)")"

finish_checks "music"
