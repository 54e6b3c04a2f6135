#!/usr/bin/env bash
# The memory the show shares with its X server: a file in memory only where
# the server takes a descriptor, a System V segment marked for removal where
# it does not, the show drawn right through either; and nothing of it left
# when the show is killed in the middle of the attach, whether the server
# has still to hear of it or already holds the memory and has not answered.
# A stand-in display between the show and the server (shm_attach_stall.py)
# stalls the show exactly there, as a server stopped at that moment would.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
start_xvfb 1024x768
xdotool mousemove 500 400
title_reference
server_display=${DISPLAY#:}
opcode=$(xdpyinfo -queryExtensions | sed -n 's/^ *MIT-SHM *(opcode: \([0-9]*\).*/\1/p')
frame_bytes=$((1024 * 768 * 4))

# The System V segments a process made, as ipcs lists them, and the one of
# them that is a frame's size.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }'; }
frame_segment_of() {
  local id
  for id in $(segments_of "$1"); do
    ipcs -m | awk -v id="$id" -v bytes="$frame_bytes" '$2 == id && $5 == bytes { print $2 }'
  done
}
# nattch and status of a segment: "2 dest" while both sides hold one marked
# for removal.
segment_state() { ipcs -m | awk -v id="$1" '$2 == id { print $6, $7 }'; }
# A segment the show leaked is no business of the next test's on this machine.
remove_segments_of() {
  local id
  for id in $(segments_of "$1"); do ipcrm -m "$id" 2>/dev/null || true; done
}
maps_memory_file() { grep -q 'memfd:ravelmoor-frame' "/proc/$1/maps" 2>/dev/null; }
server_maps_memory_file() { maps_memory_file "$XVFB_PID"; }
nothing_left_of() {
  [ -z "$(segments_of "$1")" ] && ! server_maps_memory_file
}

# start_stall HOLD [OPTION...]: the stand-in display; sets STALL_PID and
# STALL_DISPLAY.
start_stall() {
  local hold=$1
  shift
  : >"$work/stall.status"
  python3 "$(dirname "$0")/shm_attach_stall.py" --server "$server_display" --opcode "$opcode" \
    --status "$work/stall.status" --hold "$hold" --least-bytes "$frame_bytes" "$@" \
    2>"$work/stall.log" &
  STALL_PID=$!
  pids+=("$STALL_PID")
  wait_until 10 eval '[ -s "$work/stall.status" ]' || fail "the stand-in display did not start: $(cat "$work/stall.log")"
  STALL_DISPLAY=:$(head -n1 "$work/stall.status")
}
stop_stall() {
  kill "$STALL_PID" 2>/dev/null || true
  wait "$STALL_PID" 2>/dev/null || true
}
stall_held() { grep -qx held "$work/stall.status"; }

# A show killed before gets its running flag cleared by the start after
# it, which opens nothing: each show here starts on fresh settings.
start_show() {  # start_show DISPLAY; sets SHOW_PID
  rm -f "$ini"
  DISPLAY=$1 "$saver" /s >"$work/show.log" 2>&1 &
  SHOW_PID=$!
  pids+=("$SHOW_PID")
}

echo "--- a server that takes descriptors: a file in memory only, no System V segment"
start_show ":$server_display"
settle_after_start
wait_until 20 title_matches || {
  fail "the show never showed the title as the renderer draws it"
  title_differences
}
keep "$work/shot.png" shm-memory-file.png
maps_memory_file "$SHOW_PID" || fail "the show's frame is not a file in memory"
server_maps_memory_file || fail "the server has not mapped the show's frame"
[ -z "$(segments_of "$SHOW_PID")" ] || fail "the show made System V segments $(segments_of "$SHOW_PID" | tr '\n' ' ')"
xdotool key a
wait_until 10 gone "$SHOW_PID" || fail "a key did not end the show"
[ "$(exit_code_of "$SHOW_PID")" = 0 ] || fail "the show ended with an error: $(cat "$work/show.log")"

echo "--- a display that passes no descriptors: a System V segment, marked for removal, and the same frames"
start_stall none --drop-fds
start_show "$STALL_DISPLAY"
settle_after_start
wait_until 20 title_matches || {
  fail "through System V memory the title never showed as the renderer draws it"
  title_differences
}
keep "$work/shot.png" shm-system-v.png
frame_segment=$(frame_segment_of "$SHOW_PID")
[ -n "$frame_segment" ] || fail "the show's frame is no System V segment of $frame_bytes bytes"
[ "$(segment_state "$frame_segment")" = "2 dest" ] ||
  fail "the frame's segment is '$(segment_state "$frame_segment")', not held by both and marked for removal"
xdotool key a
wait_until 10 gone "$SHOW_PID" || fail "a key did not end the show through System V memory"
[ "$(exit_code_of "$SHOW_PID")" = 0 ] || fail "the show through System V memory ended with an error"
if ! wait_until 10 nothing_left_of "$SHOW_PID"; then
  fail "the frame's segment outlived the show: $(segments_of "$SHOW_PID" | tr '\n' ' ')"
  remove_segments_of "$SHOW_PID"
fi
stop_stall

# How the show attaches | what the stand-in holds back | its options
kill_cases=(
  'by descriptor|the attach, before the server hears of it|request'
  'by descriptor|the server answer, the memory mapped by the server|reply'
  'System V|the attach, before the server hears of it|request|--drop-fds'
  'System V|the server answer, the segment attached by the server|reply|--drop-fds'
)
for row in "${kill_cases[@]}"; do
  IFS='|' read -r how what hold options <<<"$row"
  echo "--- killed while attaching $how, the stand-in holding $what: nothing left"
  # shellcheck disable=SC2086
  start_stall "$hold" $options
  start_show "$STALL_DISPLAY"
  if ! wait_until 30 stall_held; then
    fail "$how: the show never attached its frame: $(cat "$work/show.log")"
    stop_stall
    continue
  fi
  if [ "$how" = "by descriptor" ]; then
    maps_memory_file "$SHOW_PID" || fail "$how: the show's frame is not a file in memory"
    [ -z "$(segments_of "$SHOW_PID")" ] || fail "$how: the show made a System V segment"
    if [ "$hold" = reply ]; then
      wait_until 10 server_maps_memory_file || fail "$how: the server never mapped the frame"
    else
      ! server_maps_memory_file || fail "$how: the server mapped a frame it was never sent"
    fi
  else
    frame_segment=$(frame_segment_of "$SHOW_PID")
    state=$(segment_state "$frame_segment")
    [ "${state#* }" = dest ] || fail "$how: the segment is not marked for removal while the show attaches it ($state)"
    if [ "$hold" = reply ]; then
      attached() { [ "$(segment_state "$frame_segment")" = "2 dest" ]; }
      wait_until 10 attached || fail "$how: the server never attached the segment"
    fi
  fi
  kill -KILL "$SHOW_PID"
  wait "$SHOW_PID" 2>/dev/null || true
  wait_until 10 gone "$SHOW_PID" || fail "$how: SIGKILL did not end the show"
  # The server lets go once the stand-in has passed on the show's end.
  if ! wait_until 10 nothing_left_of "$SHOW_PID"; then
    fail "$how, holding $what: left after the kill: segments $(segments_of "$SHOW_PID" | tr '\n' ' ')$(grep -c ravelmoor-frame "/proc/$XVFB_PID/maps") mappings in the server"
    remove_segments_of "$SHOW_PID"
  fi
  stop_stall
done

finish_checks shm_attach
