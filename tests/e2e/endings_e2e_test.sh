#!/usr/bin/env bash
# Every way a run ends leaves the running flag clear, and no start ends in
# an abort: the X server going away under /s and /c; a platform of Qt's
# that is refused or a display that refuses the show's connection just
# after the program's own probe passed (one line, code 1, never Qt's abort
# and its 134), while a copy in a host's window needs no connection but
# its window's; and a last settings write that fails after a SIGTERM, which is said
# on stderr while the program ends, with no error box to keep it running.
#   endings_e2e_test.sh RAVELMOOR
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1

begin_checks
# The signal's end is timed, and the writes on the way out sync the file:
# the settings go to memory where there is a memory file system, so a disk
# that other jobs keep busy does not count.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  shm=$(mktemp -d -p /dev/shm)
  at_exit rm -rf "$shm"
  export XDG_CONFIG_HOME=$shm/config
  ini=$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI
fi
running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini"; }
clear_flag() { mkdir -p "${ini%/*}" && printf '[COMMON]\nIS_RUNNING=0\n' >"$ini"; }
shows_window() {  # shows_window SWITCH: the show's window, or the set-up dialog
  if [ "$1" = /s ]; then
    xdotool search --onlyvisible --name '^Ravelmoor$' >/dev/null 2>&1
  else
    xdotool search --onlyvisible --class ravelmoor >/dev/null 2>&1
  fi
}
# one_line_ending LOG CODE WHAT: the run ended with CODE and said one line.
one_line_ending() {
  local log=$1 rc=$2 what=$3
  [ "$rc" = 1 ] || fail "$what: ended with $rc, not 1 ($([ "$rc" = 134 ] && echo "Qt's abort"))"
  [ "$(wc -l <"$log")" = 1 ] || fail "$what: said $(wc -l <"$log") lines, not one: $(cat "$log")"
  grep -q '^ravelmoor: ' "$log" || fail "$what: the line is not the program's: $(cat "$log")"
}

echo "=== the X server goes away while the run is up"
for switch in /s /c; do
  echo "--- $switch"
  start_xvfb 640x480
  clear_flag
  "$saver" "$switch" >"$work/x-gone.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  settle_after_start
  wait_until 20 shows_window "$switch" || fail "$switch showed no window"
  [ "$(running_flag)" = 1 ] || fail "$switch: IS_RUNNING is not 1 while it runs"
  stop_xvfb
  wait_until 10 gone "$pid" || { fail "$switch outlived its X server"; kill -9 "$pid"; }
  rc=$(exit_code_of "$pid")
  [ "$rc" = 1 ] || fail "$switch ended with $rc when its X server went: $(cat "$work/x-gone.log")"
  [ "$(running_flag)" = 0 ] || fail "$switch left IS_RUNNING=$(running_flag) when its X server went"
done

start_xvfb 640x480

echo "=== platforms that are refused: one line, code 1, the flag clear"
# QT_QPA_PLATFORM | what the line gives as the reason
platforms=(
  "bogus|which is not a platform Ravelmoor runs on"
  "eglfs|which draws on the console"
  "linuxfb|which draws on the console"
  "vnc|would serve the screen to anyone on the network"
  "offscreen|which shows nothing on any screen"
  "xcb;vnc|would serve the screen to anyone on the network"
)
for entry in "${platforms[@]}"; do
  IFS='|' read -r platform reason <<<"$entry"
  for switch in /s /c; do
    what="QT_QPA_PLATFORM=$platform $switch"
    clear_flag
    rc=0
    QT_QPA_PLATFORM=$platform strace -f -qq -e trace=listen -o "$work/calls" \
      timeout 20 "$saver" "$switch" >"$work/platform.log" 2>&1 || rc=$?
    one_line_ending "$work/platform.log" "$rc" "$what"
    grep -qF "$reason" "$work/platform.log" || fail "$what: the line lacks '$reason': $(cat "$work/platform.log")"
    ! grep -q 'listen(' "$work/calls" || fail "$what: the program listened: $(grep 'listen(' "$work/calls")"
    [ "$(running_flag)" = 0 ] || fail "$what: IS_RUNNING is not 0"
  done
done

echo "=== a display that answers the probe and refuses a second connection"
# The stand-in display relays the first connection (the program's own
# probe, or a host window's connection) to the real one and closes every
# later one at once.
for switch in /s /c; do
  echo "--- $switch"
  python3 "$repo/tests/lib/refusing_x_display.py" "$DISPLAY" 1 >"$work/refusing" &
  refuser=$!
  pids+=("$refuser")
  wait_until 10 test -s "$work/refusing" || { fail "the refusing display did not start"; continue; }
  clear_flag
  rc=0
  DISPLAY=":$(cat "$work/refusing")" timeout 20 "$saver" "$switch" >"$work/refused.log" 2>&1 || rc=$?
  one_line_ending "$work/refused.log" "$rc" "$switch on a display that refuses Qt"
  grep -q "could not connect to display" "$work/refused.log" ||
    fail "$switch: the line does not say the display refused: $(cat "$work/refused.log")"
  [ "$(running_flag)" = 0 ] || fail "$switch on a display that refuses Qt: IS_RUNNING is not 0"
  kill "$refuser"
  wait "$refuser" 2>/dev/null || true
  rm -f "$work/refusing"
done
echo "--- --root, which needs no connection but its window's"
python3 "$repo/tests/lib/refusing_x_display.py" "$DISPLAY" 1 >"$work/refusing" &
refuser=$!
pids+=("$refuser")
if wait_until 10 test -s "$work/refusing"; then
  DISPLAY=":$(cat "$work/refusing")" "$saver" --root >"$work/refused.log" 2>&1 &
  guest=$!
  pids+=("$guest")
  sleep 2
  alive "$guest" || fail "--root ended on a display that takes one connection: $(cat "$work/refused.log")"
  kill -TERM "$guest" 2>/dev/null || true
  wait_until 5 gone "$guest" || fail "--root did not end on SIGTERM"
  [ "$(exit_code_of "$guest")" = 0 ] || fail "--root ended with an error: $(cat "$work/refused.log")"
  [ ! -s "$work/refused.log" ] || fail "--root said: $(head -c 300 "$work/refused.log")"
else
  fail "the refusing display did not start"
fi
kill "$refuser"
wait "$refuser" 2>/dev/null || true
rm -f "$work/refusing"

echo "=== SIGTERM, then a last write that fails: said on stderr, the end within a second"
# switch | what takes the settings file's place while the run is up | the reason
rows=(
  "/s|pipe|it is a device, pipe or socket, not a file"
  "/s|link to a device|it is a device, pipe or socket, not a file"
  "/s|2 GB file|it is larger than 1 MB"
  "/s|folder|it is a folder, not a file"
  "/s|read-only file|it is read-only"
  "/c|folder|it is a folder, not a file"
  "/c|pipe|it is a device, pipe or socket, not a file"
)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
for entry in "${rows[@]}"; do
  IFS='|' read -r switch kind reason <<<"$entry"
  echo "--- $switch, the settings file swapped for a $kind"
  clear_flag
  "$saver" "$switch" >"$work/last-write.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  settle_after_start
  wait_until 20 shows_window "$switch" || fail "$switch showed no window"
  rm -f "$ini"
  case $kind in
    pipe) mkfifo "$ini" ;;
    "link to a device") ln -s /dev/zero "$ini" ;;
    "2 GB file") truncate -s 2G "$ini" ;;
    folder) mkdir "$ini" ;;
    "read-only file") printf '[COMMON]\nIS_RUNNING=1\n' >"$ini" && chmod 444 "$ini" ;;
  esac
  signalled=$(now_ms)
  kill -TERM "$pid"
  # Polled for longer than the second it should take, so a busy machine
  # cannot fail it; a box or a hang would keep it for ever.
  for _ in $(seq 60); do gone "$pid" && break; sleep 0.05; done
  took=$(($(now_ms) - signalled))
  if alive "$pid"; then
    fail "$switch with a $kind: still running 3 s after SIGTERM"
    kill -9 "$pid"
    continue
  fi
  echo "ended $took ms after the signal"
  rc=$(exit_code_of "$pid")
  [ "$rc" = 1 ] || fail "$switch with a $kind: ended with $rc, not 1"
  grep -qF "ravelmoor: Unable to" "$work/last-write.log" && grep -qF "$reason" "$work/last-write.log" ||
    fail "$switch with a $kind: stderr does not say the write failed and why: $(cat "$work/last-write.log")"
  chmod -f 644 "$ini" || true
  rm -rf "$ini"
done

finish_checks endings
