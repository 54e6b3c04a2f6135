#!/usr/bin/env bash
# Usage: bench/wayland_cpu.sh [--size WxH] [--still-seconds S] [--loop-seconds S]
#                             [--again] [--loop-runs N] BINARY [BINARY...]
#
# The full-screen show's CPU share on Wayland, and the compositor's: each
# BINARY (a Linux build, build/ravelmoor) runs `/s` on a private headless
# sway (pixman rendering, one output of the size, default 1920x1080), side
# by side with the others in one run, alternating, as bench/saver_cpu.sh
# does on Xvfb. The windows are that script's, at SPEED 10: *still* 4 to 10
# s after the first frame (inside the 400-tick pause after the title, where
# every frame equals the one before), added up over fresh starts to
# --still-seconds (default 30), and *loop* 0 to --loop-seconds (default
# 30), one whole loop of the show; with --again also *again*, one loop's
# length (28.6 s) after it, the show's second time round, with the work it
# does once done. --loop-runs N (default 1) measures the loop (and again)
# in the first N runs of each build, alternating, and reports each build's
# medians. The first frame is the first screenshot
# (grim) that is no longer sway's grey; screenshots stop before the windows.
# CPU is utime + stime from /proc of the saver and of sway, % of one core.
# Needs sway and grim (scripts/setup-debian.sh installs them); as root,
# sway runs as "nobody".
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/lib/prelude.sh"  # wait_until, begin_checks
source "$here/../tests/lib/sway.sh"     # start_sway, stop_sway

usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }
die() { echo "wayland_cpu: $*" >&2; exit 1; }

size=1920x1080
still_seconds=30
loop_seconds=30
again=0
loop_runs=1
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --size) size=${2:?}; shift 2 ;;
    --still-seconds) still_seconds=${2:?}; shift 2 ;;
    --loop-seconds) loop_seconds=${2:?}; shift 2 ;;
    --again) again=1; shift ;;
    --loop-runs) loop_runs=${2:?}; shift 2 ;;
    -*) usage >&2; die "unknown option $1" ;;
    *) binaries+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
[ ${#binaries[@]} -gt 0 ] || { usage >&2; exit 2; }
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || die "not a size: $size"
for tool in sway grim; do command -v "$tool" >/dev/null || die "$tool is missing"; done
readonly STILL_FROM=4000000 STILL_TO=10000000 LOOP_TO=$((loop_seconds * 1000000))
readonly AGAIN_TO=$((LOOP_TO + 1718 * 1000000 / 60))  # one loop: 1718 ticks at 60 Hz
runs=$(((still_seconds * 1000000 + STILL_TO - STILL_FROM - 1) / (STILL_TO - STILL_FROM)))
[ "$runs" -ge "$loop_runs" ] || runs=$loop_runs
hz=$(getconf CLK_TCK)
width=${size%x*}

begin_wayland_checks
now_us() { local t=$EPOCHREALTIME; NOW=$((10#${t//[.,]/})); }
sleep_until() {
  now_us
  local d=$(($1 - NOW))
  [ "$d" -le 0 ] || sleep "$((d / 1000000)).$(printf '%06d' $((d % 1000000)))"
}
cpu_ticks() {
  local line
  read -r line <"/proc/$1/stat" || return 1
  local -a f
  read -r -a f <<<"${line##*) }"
  echo $((f[11] + f[12]))
}
pct() { awk -v t="$1" -v us="$2" -v hz="$hz" 'BEGIN { printf "%.2f", (us > 0 ? t / hz * 1e8 / us : 0) }'; }
snap() {  # snap NAME: NAME_t, NAME_s (saver), NAME_c (compositor)
  local s c
  s=$(cpu_ticks "$saver_pid") || die "the saver ended during the measurement: $(cat "$work/saver.log")"
  c=$(cpu_ticks "$compositor_pid") || die "sway ended during the measurement"
  now_us
  printf -v "${1}_t" %s "$NOW"
  printf -v "${1}_s" %s "$s"
  printf -v "${1}_c" %s "$c"
}
first_frame() {  # the castle's top, no longer sway's grey
  grim -g "$((width / 2)),20 1x1" "$work/pixel.png" 2>/dev/null &&
    [ "$(convert "$work/pixel.png" -format '%[pixel:p{0,0}]' info:)" != "srgb(63,63,63)" ]
}

declare -A still_t still_s still_c loop_t loop_s loop_c again_t again_s again_c
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# shellcheck disable=SC2154
one_run() {  # one_run INDEX WITH_LOOP
  local bin=${binaries[$1]}
  start_sway "$size" || die "sway could not start"
  compositor_pid=$(pgrep -P "$SWAY_PID" -x sway || pgrep -x sway -n)
  rm -rf "$work/config"
  mkdir -p "$work/config/ravelmoor"
  printf '[GRAPHICS]\nSPEED=10\n' >"$work/config/ravelmoor/RAVELMOOR.INI"
  XDG_CONFIG_HOME=$work/config "$bin" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  wait_until 30 first_frame || die "$bin showed nothing within 30 s: $(cat "$work/saver.log")"
  now_us
  local t0=$NOW
  snap start
  sleep_until $((t0 + STILL_FROM)); snap a
  sleep_until $((t0 + STILL_TO)); snap b
  still_t[$1]=$((${still_t[$1]:-0} + b_t - a_t))
  still_s[$1]=$((${still_s[$1]:-0} + b_s - a_s))
  still_c[$1]=$((${still_c[$1]:-0} + b_c - a_c))
  local line="still $(pct $((b_s - a_s)) $((b_t - a_t)))/$(pct $((b_c - a_c)) $((b_t - a_t)))"
  if [ "$2" = 1 ]; then
    sleep_until $((t0 + LOOP_TO)); snap c
    loop_t[$1]+="$((c_t - start_t)) "
    loop_s[$1]+="$(pct $((c_s - start_s)) $((c_t - start_t))) "
    loop_c[$1]+="$(pct $((c_c - start_c)) $((c_t - start_t))) "
    line+="  loop $(pct $((c_s - start_s)) $((c_t - start_t)))/$(pct $((c_c - start_c)) $((c_t - start_t)))"
    if [ "$again" = 1 ]; then
      sleep_until $((t0 + AGAIN_TO)); snap d
      again_t[$1]+="$((d_t - c_t)) "
      again_s[$1]+="$(pct $((d_s - c_s)) $((d_t - c_t))) "
      again_c[$1]+="$(pct $((d_c - c_c)) $((d_t - c_t))) "
      line+="  again $(pct $((d_s - c_s)) $((d_t - c_t)))/$(pct $((d_c - c_c)) $((d_t - c_t)))"
    fi
  fi
  echo "  #$(($1 + 1)) run $run: saver/sway % $line" >&2
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  stop_sway
}

echo "wayland_cpu: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load at start:$(uptime | sed 's/.*load average://')"
for i in "${!binaries[@]}"; do echo "  #$((i + 1)) ${binaries[$i]}"; done
echo "  headless sway at $size, SPEED=10; still = 4-10 s after the first frame x $runs starts; loop = 0-$loop_seconds s x $loop_runs starts"
for run in $(seq "$runs"); do
  for i in "${!binaries[@]}"; do one_run "$i" "$([ "$run" -le "$loop_runs" ] && echo 1 || echo 0)"; done
done
echo "  load at end:$(uptime | sed 's/.*load average://')"
echo
printf '%-4s %-10s %-6s %-12s %8s %8s\n' bin size window measured saver sway
for i in "${!binaries[@]}"; do
  printf '%-4s %-10s %-6s %-12s %8s %8s\n' "#$((i + 1))" "$size" still \
    "$(awk -v u="${still_t[$i]}" 'BEGIN{printf "%.1f s", u/1e6}')" \
    "$(pct "${still_s[$i]}" "${still_t[$i]}")" "$(pct "${still_c[$i]}" "${still_t[$i]}")"
  printf '%-4s %-10s %-6s %-12s %8s %8s\n' "#$((i + 1))" "$size" loop \
    "$loop_runs x $(median <<<"${loop_t[$i]}" | awk '{printf "%.1f s", $1/1e6}')" \
    "$(median <<<"${loop_s[$i]}")" "$(median <<<"${loop_c[$i]}")"
  [ "$again" = 1 ] || continue
  printf '%-4s %-10s %-6s %-12s %8s %8s\n' "#$((i + 1))" "$size" again \
    "$loop_runs x $(median <<<"${again_t[$i]}" | awk '{printf "%.1f s", $1/1e6}')" \
    "$(median <<<"${again_s[$i]}")" "$(median <<<"${again_c[$i]}")"
done
