#!/usr/bin/env bash
# Usage: bench/saver_cpu.sh [--sizes WxH[,WxH...]] [--still-seconds S]
#                           [--loop-seconds S] [--again] [--music LIST]
#                           [--also PID[,PID...]] BINARY [BINARY...]
#
# The running saver's CPU share, and the X server's, on a private Xvfb: what
# the show costs the machine while it is on screen. Each BINARY is a Linux
# build of the program (build/ravelmoor); several are measured side by side
# in one run, e.g. an old and a new build:
#
#   bench/saver_cpu.sh old-build/ravelmoor build/ravelmoor
#
#   --sizes          screen sizes (default 1920x1080,3840x2160)
#   --still-seconds  how much still show to measure in all, in whole 6-s
#                    windows, at least one (default 30)
#   --loop-seconds   length of the loop window (default 30)
#   --again          also measure the show's second time round (below)
#   --music          what plays behind the show: a comma-separated list of
#                    music files (PLAY=1, FILE=it) and `none` (no music);
#                    every binary runs with each (default none). The sound
#                    device is whatever SDL_AUDIODRIVER and the caller's
#                    sound server give (bench/music_cpu.sh sets one up)
#   --also           processes whose CPU is reported in a column of their
#                    own, added up (a sound server)
#
# Needs Xvfb, xdotool and x11-utils (xev). Prints progress on stderr and a
# table on stdout; exits non-zero if Xvfb or a binary cannot be started.
# With the defaults it takes about 80 s per binary and size.
#
# What is measured. Every run gets its own Xvfb at the size, a fresh
# settings folder with SPEED=10 (the default, and the speed the windows
# below are worked out for), and `BINARY /s`. The CPU is utime + stime from
# /proc/PID/stat of the saver (all its threads) and of its Xvfb, which does
# the work of every frame the saver sends, so a saver that moved its cost
# into the server would not look cheaper. Times count from the first frame:
# the saver's window being mapped, seen as a MapNotify by an xev client that
# is connected before the saver starts (the first tick follows within one
# frame). Figures are % of one core: 1 % is 10 ms of CPU each second.
#
# Qt reports 60 Hz for an Xvfb screen at both default sizes, and the show
# ticks once a frame on that grid, so at SPEED 10 one loop is: title fade
# and hold 212 ticks (3.5 s), a pause of 400 ticks in which the title has
# gone and only the castle stands, unchanged (6.7 s), then seven sets of 158
# ticks; 1718 ticks (28.6 s) in all. Two windows:
#
#   still  4.0 s to 10.0 s after the first frame: ticks 240 to 600, inside
#          the pause (212 to 611) with a margin at both ends. A late start or
#          a stalled frame only makes the show lag the clock, so the start
#          margin is the wider one. Every frame here equals the one before.
#   loop   0 s to --loop-seconds after the first frame: at 30 s the whole
#          loop plus the first 1.4 s of the next title.
#   again  with --again, one loop's length (28.6 s) from the end of the loop
#          window on: the show's second time round, which finds the work a
#          show does once (its captions' prints, the pictures' decoding)
#          done, as every later loop of a saver left running does.
#
# One still window is only 6 s, and no longer still exists in the show: the
# pause is the longest run of unchanged frames at any speed (at most 490
# ticks, at SPEED 1); the longest hold is 4 x (50 - SPEED) ticks, 160 at
# SPEED 10 and 196 at SPEED 1. So --still-seconds is reached by
# starting the saver afresh as many times as needed and adding up their
# pause windows. Fresh starts rather than later loops of one run, because a
# stalled frame shifts the show against the clock for good, and over
# several loops that would move the window out of the pause. The first run
# of each binary and size measures both windows, the others the still one
# only. Runs of the different binaries alternate, so that a change in the
# machine's load falls on all of them alike; the load average is printed
# at the start and the end, for the numbers mean little on a busy machine.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in the figures

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/prelude.sh
source "$here/../tests/lib/prelude.sh"  # start_xvfb, stop_xvfb

# usage [all]: the header's first paragraph, or with "all" the whole header.
usage() {
  awk -v all="${1:-}" 'NR == 1 { next } !/^#/ || (all == "" && /^#$/) { exit }
                       { sub(/^# ?/, ""); print }' "$0"
}
die() { echo "saver_cpu: $*" >&2; exit 1; }

sizes=1920x1080,3840x2160
still_seconds=30
loop_seconds=30
again=0
music_list=(none)
also_pids=()
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage all; exit 0 ;;
    --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
    --still-seconds) still_seconds=${2:?--still-seconds needs a value}; shift 2 ;;
    --loop-seconds) loop_seconds=${2:?--loop-seconds needs a value}; shift 2 ;;
    --again) again=1; shift ;;
    --music) IFS=', ' read -r -a music_list <<<"${2:?--music needs a value}"; shift 2 ;;
    --also) IFS=', ' read -r -a also_pids <<<"${2:?--also needs a value}"; shift 2 ;;
    -*) usage >&2; die "unknown option $1" ;;
    *) binaries+=("$1"); shift ;;
  esac
done
[ ${#binaries[@]} -gt 0 ] || { usage >&2; exit 2; }
[[ $still_seconds =~ ^[0-9]+$ ]] || die "--still-seconds takes whole seconds"
[[ $loop_seconds =~ ^[0-9]+$ && $loop_seconds -ge 11 ]] || die "--loop-seconds takes whole seconds, at least 11"
IFS=', ' read -r -a size_list <<<"$sizes"
for s in "${size_list[@]}"; do [[ $s =~ ^[0-9]+x[0-9]+$ ]] || die "not a size: $s"; done
for i in "${!binaries[@]}"; do
  b=${binaries[$i]}
  if [ ! -f "$b" ] || [ ! -x "$b" ]; then die "not an executable file: $b"; fi
  binaries[i]=$(cd "$(dirname "$b")" && pwd)/$(basename "$b")
done
for i in "${!music_list[@]}"; do
  m=${music_list[$i]}
  [ "$m" = none ] || [ -f "$m" ] || die "not a music file: $m"
  [ "$m" = none ] || music_list[i]=$(cd "$(dirname "$m")" && pwd)/$(basename "$m")
done
for p in "${also_pids[@]}"; do kill -0 "$p" 2>/dev/null || die "no such process: $p"; done
for tool in Xvfb xev xdotool stdbuf; do
  command -v "$tool" >/dev/null || die "$tool is missing (packages: xvfb x11-utils xdotool coreutils)"
done

# Window bounds in microseconds after the first frame.
readonly STILL_FROM=4000000 STILL_TO=10000000
readonly LOOP_TO=$((loop_seconds * 1000000))
readonly AGAIN_TO=$((LOOP_TO + 1718 * 1000000 / 60))  # one loop: 1718 ticks at 60 Hz
readonly STILL_LEN=$((STILL_TO - STILL_FROM))
runs=$(((still_seconds * 1000000 + STILL_LEN - 1) / STILL_LEN))
[ "$runs" -ge 1 ] || runs=1
hz=$(getconf CLK_TCK)

# The saver must draw through X on our Xvfb whatever the caller's session
# uses; the offscreen platform would measure nothing.
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
SAVER_PID='' XEV_PID='' XVFB_PID=''
stop_pid() {  # stop_pid PID: TERM, then KILL if it lingers
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  local _
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
end_run() {
  stop_pid "$SAVER_PID"; SAVER_PID=
  stop_pid "$XEV_PID"; XEV_PID=
  stop_xvfb; XVFB_PID=
}
trap 'end_run; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

now_us() { local t=$EPOCHREALTIME; NOW=$((10#${t//[.,]/})); }
sleep_until() {  # sleep_until MICROSECONDS (on the now_us clock)
  now_us
  local d=$(($1 - NOW))
  [ "$d" -le 0 ] || sleep "$((d / 1000000)).$(printf '%06d' $((d % 1000000)))"
}
cpu_ticks() {  # cpu_ticks PID: utime + stime in clock ticks
  local line
  read -r line <"/proc/$1/stat" || return 1
  # The command name in field 2 may hold spaces; fields 14 and 15 are
  # counted from the parenthesis that closes it.
  local -a f
  read -r -a f <<<"${line##*) }"
  echo $((f[11] + f[12]))
}
# snap NAME: the time and the processes' CPU, in NAME_t, NAME_s (the
# saver), NAME_x (Xvfb) and NAME_a (the --also processes).
snap() {
  kill -0 "$SAVER_PID" 2>/dev/null || fail_run "the saver ended during the measurement"
  local s x a=0 p t
  s=$(cpu_ticks "$SAVER_PID") || fail_run "cannot read the saver's CPU time"
  x=$(cpu_ticks "$XVFB_PID") || fail_run "cannot read Xvfb's CPU time"
  for p in "${also_pids[@]}"; do
    t=$(cpu_ticks "$p") || fail_run "cannot read the CPU time of process $p"
    a=$((a + t))
  done
  now_us
  printf -v "${1}_t" %s "$NOW"
  printf -v "${1}_s" %s "$s"
  printf -v "${1}_x" %s "$x"
  printf -v "${1}_a" %s "$a"
}
fail_run() {
  echo "saver_cpu: $* ($label, run $run)" >&2
  [ -s "$work/saver.log" ] && sed 's/^/  saver: /' "$work/saver.log" >&2
  exit 1
}
pct() { awk -v t="$1" -v us="$2" -v hz="$hz" 'BEGIN { printf "%.2f", (us > 0 ? t / hz * 1e8 / us : 0) }'; }

# one_run BINARY SIZE WITH_LOOP MUSIC: one start of the saver; adds its
# windows to the totals of BINARY, SIZE and MUSIC.
# shellcheck disable=SC2154  # the snapshots' variables are set by snap
one_run() {
  local bin=$1 size=$2 with_loop=$3 music=$4
  start_xvfb "$size" || die "Xvfb could not start at $size"
  local cfg=$work/config
  rm -rf "$cfg" "$work/runtime" "$work/saver.log" "$work/xev.log"
  mkdir -p "$cfg/ravelmoor" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[GRAPHICS]\nSPEED=10\n' >"$cfg/ravelmoor/RAVELMOOR.INI"
  [ "$music" = none ] || printf '[MUSIC]\nPLAY=1\nFILE=%s\n' "$music" >>"$cfg/ravelmoor/RAVELMOOR.INI"

  # The watcher connects before the saver does: Xvfb now and then refuses
  # a connection made at the same moment as another, and Qt ends a program
  # that cannot connect. Its socket showing up means it is connected.
  stdbuf -oL xev -root -event substructure >"$work/xev.log" 2>&1 &
  XEV_PID=$!
  local _ fd connected=0
  for _ in $(seq 100); do
    for fd in "/proc/$XEV_PID/fd/"*; do
      [[ $(readlink "$fd" 2>/dev/null) == socket:* ]] && connected=1
    done
    [ "$connected" = 0 ] || break
    sleep 0.05
  done
  [ "$connected" = 1 ] || die "xev could not watch the display $DISPLAY"
  sleep 0.2

  XDG_CONFIG_HOME=$cfg XDG_RUNTIME_DIR=$work/runtime "$bin" /s >"$work/saver.log" 2>&1 &
  SAVER_PID=$!
  # A loaded machine can take several seconds to load the pictures.
  local limit=$((SECONDS + 30))
  until grep -q '^MapNotify' "$work/xev.log"; do
    kill -0 "$SAVER_PID" 2>/dev/null || fail_run "$bin ended before it showed a window"
    [ "$SECONDS" -lt "$limit" ] || fail_run "$bin showed no window within 30 s"
    sleep 0.01
  done
  now_us
  local t0=$NOW
  snap start
  # An error box would map a window too; only the show sets the flag.
  grep -q '^IS_RUNNING=1' "$cfg/ravelmoor/RAVELMOOR.INI" || fail_run "the window is not the show"

  sleep_until $((t0 + STILL_FROM)); snap a
  sleep_until $((t0 + STILL_TO)); snap b
  local line
  line="still $(pct $((b_s - a_s)) $((b_t - a_t)))/$(pct $((b_x - a_x)) $((b_t - a_t)))"
  still_t[$key]=$((${still_t[$key]} + b_t - a_t))
  still_s[$key]=$((${still_s[$key]} + b_s - a_s))
  still_x[$key]=$((${still_x[$key]} + b_x - a_x))
  still_a[$key]=$((${still_a[$key]} + b_a - a_a))
  if [ "$with_loop" = 1 ]; then
    sleep_until $((t0 + LOOP_TO)); snap c
    line+="  loop $(pct $((c_s - start_s)) $((c_t - start_t)))/$(pct $((c_x - start_x)) $((c_t - start_t)))"
    loop_t[$key]=$((c_t - start_t))
    loop_s[$key]=$((c_s - start_s))
    loop_x[$key]=$((c_x - start_x))
    loop_a[$key]=$((c_a - start_a))
    if [ "$again" = 1 ]; then
      sleep_until $((t0 + AGAIN_TO)); snap d
      line+="  again $(pct $((d_s - c_s)) $((d_t - c_t)))/$(pct $((d_x - c_x)) $((d_t - c_t)))"
      again_t[$key]=$((d_t - c_t))
      again_s[$key]=$((d_s - c_s))
      again_x[$key]=$((d_x - c_x))
      again_a[$key]=$((d_a - c_a))
    fi
  fi
  echo "  $label run $run: saver/Xvfb % $line" >&2
  end_run
}

# music_name INDEX: how --music's entry INDEX is shown: none, or its file's name.
music_name() { basename "${music_list[$1]}"; }
secs() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1e6 }'; }

# The rest runs as one function, parsed whole before it starts, so that
# editing this file while a measurement runs cannot change what it does.
main() {
  # The loop and again tables are read through namerefs in the report.
  # shellcheck disable=SC2034
  declare -gA still_t still_s still_x still_a loop_t loop_s loop_x loop_a again_t again_s again_x again_a
  echo "saver_cpu: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load at start:$(uptime | sed 's/.*load average://')"
  for i in "${!binaries[@]}"; do echo "  #$((i + 1)) ${binaries[$i]}"; done
  [ "${music_list[*]}" = none ] || echo "  music: ${music_list[*]}; sound device: ${SDL_AUDIODRIVER:-the default}"
  echo "  SPEED=10; still = $(secs $STILL_FROM)-$(secs $STILL_TO) s after the first frame (ticks 240-600, in the" \
    "title pause) x $runs fresh starts; loop = 0-$loop_seconds s after the first frame" \
    "$([ "$again" = 0 ] || echo "; again = the next $(secs $((AGAIN_TO - LOOP_TO))) s")"
  for size in "${size_list[@]}"; do
    for run in $(seq "$runs"); do
      for m in "${!music_list[@]}"; do
        for i in "${!binaries[@]}"; do
          key=$i,$m,$size
          label="#$((i + 1)) $(music_name "$m") $size"
          [ "$run" -gt 1 ] || { still_t[$key]=0 still_s[$key]=0 still_x[$key]=0 still_a[$key]=0; }
          one_run "${binaries[$i]}" "$size" "$([ "$run" = 1 ] && echo 1 || echo 0)" "${music_list[$m]}"
        done
      done
    done
  done
  echo "  load at end:$(uptime | sed 's/.*load average://')"

  echo
  echo "CPU share, % of one core (utime+stime from /proc, ${hz} ticks/s)"
  local also_head=''
  [ ${#also_pids[@]} = 0 ] || also_head=also
  row() { printf '%-4s %-12s %-10s %-6s %-12s %8s %8s %8s\n' "$@"; }
  row bin music size window measured saver Xvfb "$also_head"
  local window length
  for size in "${size_list[@]}"; do
    for m in "${!music_list[@]}"; do
      for i in "${!binaries[@]}"; do
        key=$i,$m,$size
        for window in still loop again; do
          [ "$window" != again ] || [ "$again" = 1 ] || continue
          local -n w_t=${window}_t w_s=${window}_s w_x=${window}_x w_a=${window}_a
          length="$(secs "${w_t[$key]}") s"
          [ "$window" != still ] || length+=" ($runs)"
          row "#$((i + 1))" "$(music_name "$m")" "$size" "$window" "$length" \
            "$(pct "${w_s[$key]}" "${w_t[$key]}")" "$(pct "${w_x[$key]}" "${w_t[$key]}")" \
            "$([ -z "$also_head" ] || pct "${w_a[$key]}" "${w_t[$key]}")"
          unset -n w_t w_s w_x w_a
        done
      done
    done
  done
}
main
exit
