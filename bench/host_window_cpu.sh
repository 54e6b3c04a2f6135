#!/usr/bin/env bash
# Usage: bench/host_window_cpu.sh [--size WxH] [--seconds S] [--runs N] [--again]
#                                 [--stops N] BINARY [BINARY...] HOST_WINDOW
#
# One copy of the show inside a host's window, as XScreenSaver runs it on
# one monitor: its CPU share and the X server's over S seconds (default 30,
# one whole loop of the show at SPEED 10), and the time from SIGTERM to the
# end of the process, over N fresh starts (default 5). Each BINARY is a
# Linux build of the program (build/ravelmoor); several are measured side
# by side, their runs alternating, so a change in the machine's load falls
# on all alike. HOST_WINDOW is the test helper that opens a window and
# prints its id (build/tests/linux/test_host_window).
#
#   --size     the screen and the host window, which fills it (default 1920x1080)
#   --runs     loops measured per build, alternating; their median is shown (default 1)
#   --again    also the next loop's length (28.6 s) after the S seconds: the
#              show's second time round, with the work it does once done
#
# CPU is utime + stime from /proc/PID/stat, in % of one core, counted from
# the first frame: the show's window being mapped inside the host's, seen by
# an xev client watching the host window. The settings file holds SPEED=10.
# SIGTERM is sent 2 s after the first frame; the time runs from just before
# kill to the moment the shell's wait returns, so it includes the shell's
# own few hundred microseconds. Needs Xvfb and x11-utils (xev).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/prelude.sh
source "$here/../tests/lib/prelude.sh"  # start_xvfb, stop_xvfb

usage() { sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; }
size=1920x1080
seconds=30
runs=1
again=0
stops=5
args=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --size) size=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --again) again=1; shift ;;
    --stops) stops=${2:?}; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -ge 2 ] || { usage >&2; exit 2; }
host_window=${args[-1]}
savers=("${args[@]:0:${#args[@]}-1}")
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "not a size: $size" >&2; exit 2; }

unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/ravelmoor" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[GRAPHICS]\nSPEED=10\n' >"$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI"
SAVER_PID='' HOST_PID='' XEV_PID='' XVFB_PID=''
stop() { [ -z "$1" ] || { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }; }
end_run() { stop "$SAVER_PID"; stop "$XEV_PID"; stop "$HOST_PID"; stop_xvfb; SAVER_PID='' XEV_PID='' HOST_PID=''; }
trap 'end_run; rm -rf "$work"' EXIT

hz=$(getconf CLK_TCK)
now_us() { local t=$EPOCHREALTIME; NOW=$((10#${t//[.,]/})); }
cpu_ticks() {
  local line
  read -r line <"/proc/$1/stat"
  local -a f
  read -r -a f <<<"${line##*) }"
  echo $((f[11] + f[12]))
}
pct() { awk -v t="$1" -v us="$2" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz * 1e8 / us }'; }

# start_copy: Xvfb, the host window over the whole screen, the show in it;
# returns once the show's window is mapped.
start_copy() {
  rm -f "$work/host" "$work/xev.log"
  start_xvfb "$size"
  "$host_window" "$size+0+0" >"$work/host" &
  HOST_PID=$!
  until [ -s "$work/host" ]; do sleep 0.02; done
  local id
  id=$(cat "$work/host")
  stdbuf -oL xev -id "$id" -event substructure >"$work/xev.log" 2>&1 &
  XEV_PID=$!
  sleep 0.5  # xev connected before the saver connects
  "$saver" -window-id "$id" >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  local limit=$((SECONDS + 30))
  until grep -q '^MapNotify' "$work/xev.log"; do
    kill -0 "$SAVER_PID" 2>/dev/null || { cat "$work/saver.log" >&2; exit 1; }
    [ "$SECONDS" -lt "$limit" ] || { echo "no window within 30 s" >&2; exit 1; }
    sleep 0.01
  done
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "host_window_cpu: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load at start:$(uptime | sed 's/.*load average://')"
declare -A saver_pct xvfb_pct again_saver again_xvfb
for run in $(seq "$runs"); do
  for i in "${!savers[@]}"; do
    saver=${savers[$i]}
    start_copy
    now_us; t0=$NOW; s0=$(cpu_ticks "$SAVER_PID"); x0=$(cpu_ticks "$XVFB_PID")
    sleep "$seconds"
    now_us; t1=$NOW; s1=$(cpu_ticks "$SAVER_PID"); x1=$(cpu_ticks "$XVFB_PID")
    s=$(pct $((s1 - s0)) $((t1 - t0))) x=$(pct $((x1 - x0)) $((t1 - t0)))
    line="saver $s, Xvfb $x"
    saver_pct[$i]+="$s " xvfb_pct[$i]+="$x "
    if [ "$again" = 1 ]; then
      sleep 28.63  # one loop: 1718 ticks at 60 Hz
      now_us; t2=$NOW; s2=$(cpu_ticks "$SAVER_PID"); x2=$(cpu_ticks "$XVFB_PID")
      s=$(pct $((s2 - s1)) $((t2 - t1))) x=$(pct $((x2 - x1)) $((t2 - t1)))
      line+="; again: saver $s, Xvfb $x"
      again_saver[$i]+="$s " again_xvfb[$i]+="$x "
    fi
    echo "  #$((i + 1)) run $run: $line" >&2
    end_run
  done
done
echo "CPU over $seconds s from the first frame at $size, % of one core (median of $runs):"
for i in "${!savers[@]}"; do
  echo "  #$((i + 1)) ${savers[$i]}: saver $(median <<<"${saver_pct[$i]}") (${saver_pct[$i]% })," \
    "Xvfb $(median <<<"${xvfb_pct[$i]}") (${xvfb_pct[$i]% })"
done
if [ "$again" = 1 ]; then
  echo "CPU over the next 28.6 s, the show's second time round (median of $runs):"
  for i in "${!savers[@]}"; do
    echo "  #$((i + 1)) ${savers[$i]}: saver $(median <<<"${again_saver[$i]}")" \
      "(${again_saver[$i]% }), Xvfb $(median <<<"${again_xvfb[$i]}") (${again_xvfb[$i]% })"
  done
fi

for i in "${!savers[@]}"; do
  saver=${savers[$i]}
  times=()
  for _ in $(seq "$stops"); do
    start_copy
    sleep 2
    now_us; a=$NOW
    kill -TERM "$SAVER_PID"
    rc=0; wait "$SAVER_PID" || rc=$?
    now_us; b=$NOW
    [ "$rc" = 0 ] || echo "the copy ended with $rc on SIGTERM" >&2
    SAVER_PID=''
    times+=("$(awk -v us=$((b - a)) 'BEGIN { printf "%.1f", us / 1000 }')")
    end_run
  done
  echo "  #$((i + 1)) SIGTERM to exit, ms, $stops fresh starts: ${times[*]}"
done
echo "load at end:$(uptime | sed 's/.*load average://')"
