#!/usr/bin/env bash
# Usage: bench/idle_wait.sh [--seconds S] BINARY
#
# What the idle copy (BINARY --idle, BINARY a Linux build such as
# build/ravelmoor) costs while it waits, beside a plain `sleep` as the
# floor: its CPU time and its wake-ups over S seconds (default 60) of a
# session nobody touches, and its memory. Measured on an X server (Xvfb:
# the IDLETIME alarms, with a private session bus on which the copy offers
# org.freedesktop.ScreenSaver) and on headless sway (org_kde_kwin_idle),
# each with an idle time longer than the measurement, so no show starts.
#
# CPU is utime + stime from /proc/PID/stat; wake-ups are the voluntary
# context switches from /proc/PID/status (each is the process going back to
# sleep after something woke it); RSS is VmRSS at the end. Counted from 2 s
# after the start, once the copy has connected and said what it waits on.
# Needs Xvfb, dbus-daemon and sway.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/prelude.sh
source "$here/../tests/lib/prelude.sh"  # start_xvfb, wait_until
# shellcheck source=tests/lib/sway.sh
source "$here/../tests/lib/sway.sh"  # start_sway

usage() { sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; }
seconds=60
args=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} = 1 ] || { usage >&2; exit 2; }
saver=$(realpath "${args[0]}")

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
BUS_PID='' SUBJECT_PID=''
stop() { [ -z "$1" ] || { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }; }
trap 'stop "$SUBJECT_PID"; stop_sway; stop_xvfb; stop "$BUS_PID"; rm -rf "$work"' EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_value() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

# measure NAME COMMAND...: starts COMMAND, waits 2 s, then counts for S s.
measure() {
  local name=$1 ticks0 switches0 ticks1 switches1 rss children
  shift
  "$@" >"$work/$name.log" 2>&1 &
  SUBJECT_PID=$!
  sleep 2
  alive "$SUBJECT_PID" || { echo "$name ended at its start: $(cat "$work/$name.log")" >&2; exit 1; }
  ticks0=$(cpu_ticks "$SUBJECT_PID")
  switches0=$(status_value "$SUBJECT_PID" voluntary_ctxt_switches)
  sleep "$seconds"
  ticks1=$(cpu_ticks "$SUBJECT_PID")
  switches1=$(status_value "$SUBJECT_PID" voluntary_ctxt_switches)
  rss=$(status_value "$SUBJECT_PID" VmRSS)
  children=$(pgrep -c -P "$SUBJECT_PID" || true)
  printf '%-34s %10.3f %10d %10d %9d\n' "$name" \
    "$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$seconds" 'BEGIN { print 100 * t / hz / s }')" \
    $((switches1 - switches0)) "$rss" "$children"
  stop "$SUBJECT_PID"
  SUBJECT_PID=''
}

idle_time=$((seconds * 10))
echo "$seconds s of waiting, idle time $idle_time s (no show starts)"
printf '%-34s %10s %10s %10s %9s\n' "" "CPU %" "wake-ups" "RSS KiB" "children"
measure "sleep (the floor)" sleep $((seconds + 10))

dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >/dev/null 2>&1 &
BUS_PID=$!
wait_until 10 test -S "$work/bus"
start_xvfb 1920x1080
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus measure "ravelmoor --idle, X11 (Xvfb)" \
  "$saver" --idle "$idle_time"
stop_xvfb
unset DISPLAY

start_sway 1920x1080 >/dev/null
measure "ravelmoor --idle, Wayland (sway)" "$saver" --idle "$idle_time"
