#!/usr/bin/env bash
# Usage: bench/saver_cpu_wine.sh [--sizes WxH[,WxH...]] [--still-seconds S]
#                                [--loop-seconds S] [--again] [--prefix DIR]
#                                RAVELMOOR.SCR [RAVELMOOR.SCR...] LINUX-BINARY
#
# The Windows saver's CPU share under Wine beside the Linux build's, on a
# private Xvfb each: what the same show costs on the two platforms, in one
# run, so a change in the machine's load falls on both alike. Every program
# is started with /s, at SPEED 10, in the windows bench/saver_cpu.sh uses;
# several Windows builds (an old one beside a new one) run in turn with
# the Linux build, which comes last:
#
#   bench/saver_cpu_wine.sh build-win/ravelmoor.scr build/ravelmoor
#   bench/saver_cpu_wine.sh --again old/ravelmoor.scr build-win/ravelmoor.scr build/ravelmoor
#
#   --sizes          screen sizes (default 1920x1080)
#   --still-seconds  how much still show to measure in all, in whole 6-s
#                    windows, at least one (default 30)
#   --loop-seconds   length of the loop window (default 30)
#   --again          also measure the show's second time round (below)
#   --loop-runs      how many fresh starts measure the loop (and again)
#                    windows, added up (default 1)
#   --prefix         the Wine prefix to run the saver in, made when missing
#                    (default: a fresh one in a temporary folder)
#
# Needs Xvfb, xdotool, x11-utils (xev) and Wine. Prints progress on stderr
# and a table on stdout; exits non-zero if Xvfb, Wine or a program cannot
# be started. With the defaults it takes about 1.5 minutes a program.
#
# What is measured. Every run gets its own Xvfb at the size, a fresh
# settings file with SPEED=10, and the program with /s: the Linux build with
# its own settings folder, the saver under Wine with its own Wine server
# (ended after each run, so the Wine services follow the new display). The
# CPU is utime + stime from /proc/PID/stat: of the program (the .scr is one
# Linux process under Wine), of the X server, and under Wine also of the
# Wine server, which carries every wait, message and window call of the
# program, and of the Wine services of the prefix (explorer, services,
# device drivers) together. Times count from the first frame, the show's
# window being mapped (an xev client connected before the program starts
# sees its MapNotify). Figures are % of one core: 1 % is 10 ms of CPU each
# second.
#
# Windows, as in bench/saver_cpu.sh (Wine and Qt both report 60 Hz for an
# Xvfb screen, and both programs tick once a frame on that grid):
#
#   still  4.0 s to 10.0 s after the first frame: ticks 240 to 600, inside
#          the 400-tick pause after the title (ticks 212 to 611), where
#          every frame equals the one before. Fresh starts are added up to
#          --still-seconds.
#   loop   0 s to --loop-seconds after the first frame: at 30 s the whole
#          loop (1718 ticks, 28.6 s) plus the start of the next title.
#   again  with --again, one loop's length (28.6 s) from the end of the
#          loop window on: the show's second time round, which finds the
#          work a show does once (its captions' prints, the pictures'
#          decoding, Wine's own first calls) done, as every later loop of
#          a saver left running does.
#
# The first start in a prefix builds Wine's font cache, so the saver is
# started once, unmeasured, before the runs. Runs of the programs
# alternate; the load average is printed at the start and the end.
#
# Measured with Wine 8.0 on a 2-core machine that other builds were using
# (load average 3 to 5), 1920 x 1080, % of one core; the saver before and
# after it slept through the ticks that leave the frame as it is, each run
# beside the same Linux build:
#
#   window  .scr before  .scr after   Wine server before/after  Linux build
#   still   1.23         0.07, 0.10   1.16 / 0.47, 0.33         0.13, 0.03, 0.07
#   loop    2.47         1.79, 1.36   1.62 / 0.91, 0.64         1.47, 1.47, 1.47
#
# The Wine services cost 3 to 6 % throughout, with the saver or without it
# (a program that only sleeps gives the same, and 0.33 % for the server):
# one of Wine's device hosts keeps busy on its own. Later figures, and
# where the saver's time goes under Wine, are in bench/README.md.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in the figures

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/prelude.sh
source "$here/../tests/lib/prelude.sh"  # start_xvfb, stop_xvfb

usage() {
  awk -v all="${1:-}" 'NR == 1 { next } !/^#/ || (all == "" && /^#$/) { exit }
                       { sub(/^# ?/, ""); print }' "$0"
}
die() { echo "saver_cpu_wine: $*" >&2; exit 1; }

sizes=1920x1080
still_seconds=30
loop_seconds=30
again=0
loop_runs=1
prefix=
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage all; exit 0 ;;
    --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
    --still-seconds) still_seconds=${2:?--still-seconds needs a value}; shift 2 ;;
    --loop-seconds) loop_seconds=${2:?--loop-seconds needs a value}; shift 2 ;;
    --again) again=1; shift ;;
    --loop-runs) loop_runs=${2:?--loop-runs needs a value}; shift 2 ;;
    --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
    -*) usage >&2; die "unknown option $1" ;;
    *) programs+=("$1"); shift ;;
  esac
done
[ ${#programs[@]} -ge 2 ] || { usage >&2; exit 2; }
[[ $still_seconds =~ ^[0-9]+$ ]] || die "--still-seconds takes whole seconds"
[[ $loop_runs =~ ^[1-9][0-9]*$ ]] || die "--loop-runs takes a whole number, at least 1"
[[ $loop_seconds =~ ^[0-9]+$ && $loop_seconds -ge 11 ]] || die "--loop-seconds takes whole seconds, at least 11"
IFS=', ' read -r -a size_list <<<"$sizes"
for s in "${size_list[@]}"; do [[ $s =~ ^[0-9]+x[0-9]+$ ]] || die "not a size: $s"; done
for i in "${!programs[@]}"; do
  p=${programs[$i]}
  [ -f "$p" ] || die "not a file: $p"
  programs[i]=$(cd "$(dirname "$p")" && pwd)/$(basename "$p")
done
last=$((${#programs[@]} - 1))
linux=${programs[$last]}
scrs=("${programs[@]:0:$last}")
for scr in "${scrs[@]}"; do
  [[ $scr == *.scr ]] || die "all programs but the last are Windows savers, .scr files: $scr"
done
[ -x "$linux" ] || die "not an executable file: $linux"
for tool in Xvfb xev xdotool stdbuf wine wineboot wineserver; do
  command -v "$tool" >/dev/null || die "$tool is missing (packages: xvfb x11-utils xdotool coreutils wine)"
done

readonly STILL_FROM=4000000 STILL_TO=10000000
readonly LOOP_TO=$((loop_seconds * 1000000))
readonly AGAIN_TO=$((LOOP_TO + 1718 * 1000000 / 60))  # one loop: 1718 ticks at 60 Hz
readonly STILL_LEN=$((STILL_TO - STILL_FROM))
runs=$(((still_seconds * 1000000 + STILL_LEN - 1) / STILL_LEN))
[ "$runs" -ge 1 ] || runs=1
[ "$runs" -ge "$loop_runs" ] || runs=$loop_runs
hz=$(getconf CLK_TCK)

unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

work=$(mktemp -d)
[ -n "$prefix" ] || prefix=$work/wineprefix
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
SAVER_PID='' XEV_PID='' XVFB_PID=''
stop_pid() {  # stop_pid PID: TERM, then KILL if it lingers
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  local _
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
end_wine() { timeout 60 wineserver -k 2>/dev/null || true; }
end_run() {
  stop_pid "$SAVER_PID"; SAVER_PID=
  stop_pid "$XEV_PID"; XEV_PID=
  [ "${kind:-}" != wine ] || end_wine
  stop_xvfb; XVFB_PID=
}
trap 'end_run; end_wine; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

now_us() { local t=$EPOCHREALTIME; NOW=$((10#${t//[.,]/})); }
sleep_until() {
  now_us
  local d=$(($1 - NOW))
  [ "$d" -le 0 ] || sleep "$((d / 1000000)).$(printf '%06d' $((d % 1000000)))"
}
cpu_ticks() {  # cpu_ticks PID...: utime + stime of them all, in clock ticks
  local pid line sum=0
  local -a f
  for pid in "$@"; do
    { read -r line <"/proc/$pid/stat"; } 2>/dev/null || continue  # a service may have ended
    read -r -a f <<<"${line##*) }"
    sum=$((sum + f[11] + f[12]))
  done
  echo "$sum"
}
# The processes of our Wine prefix (the server, the services) other than
# the saver: every process whose environment names the prefix.
prefix_pids() {
  { grep -lxzF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null || true; } |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' | grep -vx "$SAVER_PID" || true
}
snap() {  # snap NAME: the time and the CPU of each part, in NAME_t, NAME_p, NAME_x, NAME_w, NAME_o
  kill -0 "$SAVER_PID" 2>/dev/null || fail_run "the program ended during the measurement"
  local p x w=0 o=0
  p=$(cpu_ticks "$SAVER_PID")
  x=$(cpu_ticks "$XVFB_PID")
  if [ "$kind" = wine ]; then
    w=$(cpu_ticks "${server_pids[@]}")
    o=$(cpu_ticks "${service_pids[@]}")
  fi
  now_us
  printf -v "${1}_t" %s "$NOW"
  printf -v "${1}_p" %s "$p"
  printf -v "${1}_x" %s "$x"
  printf -v "${1}_w" %s "$w"
  printf -v "${1}_o" %s "$o"
}
fail_run() {
  echo "saver_cpu_wine: $* ($label, run $run)" >&2
  [ -s "$work/saver.log" ] && sed 's/^/  program: /' "$work/saver.log" >&2
  exit 1
}
pct() { awk -v t="$1" -v us="$2" -v hz="$hz" 'BEGIN { printf "%.2f", (us > 0 ? t / hz * 1e8 / us : 0) }'; }
secs() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1e6 }'; }

wine_ini() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Ravelmoor/RAVELMOOR.INI"; }

# start_program KIND [SCR]: the program of KIND (wine, running SCR, or
# linux) with /s on $DISPLAY, its settings fresh at SPEED 10; sets
# SAVER_PID and $ini.
start_program() {
  if [ "$1" = wine ]; then
    local scr=$2
    ini=$(wine_ini)
    mkdir -p "$(dirname "$ini")"
    printf '[GRAPHICS]\r\nSPEED=10\r\n' >"$ini"
    wine "$scr" /s >"$work/saver.log" 2>&1 &
  else
    local cfg=$work/config
    rm -rf "$cfg" "$work/runtime"
    mkdir -p "$cfg/ravelmoor" "$work/runtime"
    chmod 700 "$work/runtime"
    ini=$cfg/ravelmoor/RAVELMOOR.INI
    printf '[GRAPHICS]\nSPEED=10\n' >"$ini"
    XDG_CONFIG_HOME=$cfg XDG_RUNTIME_DIR=$work/runtime "$linux" /s >"$work/saver.log" 2>&1 &
  fi
  SAVER_PID=$!
}

# watch_maps: an xev client on the root window, connected before the
# program is, whose socket showing up means it is.
watch_maps() {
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
}

wait_for_window() {  # wait_for_window SECONDS: until the show's window is mapped
  local limit=$((SECONDS + $1))
  until grep -q '^MapNotify' "$work/xev.log"; do
    kill -0 "$SAVER_PID" 2>/dev/null || fail_run "the program ended before it showed a window"
    [ "$SECONDS" -lt "$limit" ] || fail_run "the program showed no window within $1 s"
    sleep 0.01
  done
}

# add_window WINDOW FROM TO: what each part used between the snapshots FROM
# and TO, added to WINDOW's totals for $key, and to the progress line in
# $line.
add_window() {
  local window=$1 from=$2 to=$3 k a b d
  line+="${line:+  }$window"
  a=${from}_t b=${to}_t
  d=$((${!b} - ${!a}))
  for k in t p w o x; do
    local -n total=${window}_$k
    a=${from}_$k b=${to}_$k
    total[$key]=$((${total[$key]:-0} + ${!b} - ${!a}))
    [ "$k" = t ] || line+="$([ "$k" = p ] && echo " " || echo /)$(pct $((${!b} - ${!a})) "$d")"
    unset -n total
  done
}

# one_run KIND PROGRAM SIZE WITH_LOOP: one start; adds its windows to the
# totals.
one_run() {
  kind=$1
  local program=$2 size=$3 with_loop=$4
  start_xvfb "$size" || die "Xvfb could not start at $size"
  [ "$kind" != wine ] || end_wine
  rm -f "$work/xev.log" "$work/saver.log"
  watch_maps
  start_program "$kind" "$program"
  wait_for_window 60
  now_us
  local t0=$NOW
  if [ "$kind" = wine ]; then
    local pid comm
    server_pids=() service_pids=()
    for pid in $(prefix_pids); do
      comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
      if [[ $comm == wineserver* ]]; then server_pids+=("$pid"); else service_pids+=("$pid"); fi
    done
    [ ${#server_pids[@]} -gt 0 ] || fail_run "no Wine server for $WINEPREFIX"
  fi
  snap start
  grep -q '^IS_RUNNING=1' "$ini" || fail_run "the window is not the show"

  sleep_until $((t0 + STILL_FROM)); snap a
  sleep_until $((t0 + STILL_TO)); snap b
  local line=
  add_window still a b
  if [ "$with_loop" = 1 ]; then
    sleep_until $((t0 + LOOP_TO)); snap c
    add_window loop start c
    if [ "$again" = 1 ]; then
      sleep_until $((t0 + AGAIN_TO)); snap e
      add_window again c e
    fi
  fi
  echo "  $label run $run: program/wineserver/wine services/Xvfb % $line" >&2
  end_run
}

# A prefix of its own, and the saver's first start in it, unmeasured.
prepare_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "  making the Wine prefix $WINEPREFIX" >&2
    local attempt
    for attempt in 1 2 3; do
      timeout 300 wineboot -i </dev/null >/dev/null 2>&1 && break
      [ "$attempt" -lt 3 ] || die "wineboot could not make the Wine prefix"
    done
    end_wine
  fi
  echo "  a first start of the saver, unmeasured (Wine's font cache)" >&2
  kind=wine label="warm-up" run=0
  start_xvfb "${size_list[0]}" || die "Xvfb could not start"
  end_wine
  watch_maps
  start_program wine "${scrs[0]}"
  wait_for_window 120
  sleep 2
  end_run
}

main() {
  # shellcheck disable=SC2034  # read through the namerefs of the table
  declare -gA still_t still_p still_w still_o still_x loop_t loop_p loop_w loop_o loop_x
  # shellcheck disable=SC2034
  declare -gA again_t again_p again_w again_o again_x
  # Program i is the Windows build #i+1, or the Linux build, which is last.
  local kinds=() names=() i
  for i in "${!programs[@]}"; do
    if [ "$i" -lt "$last" ]; then kinds+=(wine) names+=("#$((i + 1))"); else kinds+=(linux) names+=(linux); fi
  done
  echo "saver_cpu_wine: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load at start:$(uptime | sed 's/.*load average://')"
  echo "  $(wine --version 2>/dev/null), prefix $WINEPREFIX"
  for i in "${!programs[@]}"; do echo "  ${names[$i]}  ${programs[$i]}"; done
  echo "  SPEED=10; still = $(secs $STILL_FROM)-$(secs $STILL_TO) s after the first frame (ticks 240-600, in the" \
    "title pause) x $runs fresh starts; loop = 0-$loop_seconds s after the first frame x $loop_runs" \
    "$([ "$again" = 0 ] || echo "; again = the next $(secs $((AGAIN_TO - LOOP_TO))) s")"
  prepare_wine
  for size in "${size_list[@]}"; do
    for run in $(seq "$runs"); do
      for i in "${!programs[@]}"; do
        key=$i,$size
        label="${names[$i]} $size"
        one_run "${kinds[$i]}" "${programs[$i]}" "$size" "$([ "$run" -le "$loop_runs" ] && echo 1 || echo 0)"
      done
    done
  done
  echo "  load at end:$(uptime | sed 's/.*load average://')"

  echo
  echo "CPU share, % of one core (utime+stime from /proc, ${hz} ticks/s)"
  printf '%-6s %-10s %-6s %-12s %8s %11s %10s %8s\n' program size window measured program wineserver services Xvfb
  local window windows=(still loop)
  [ "$again" = 0 ] || windows+=(again)
  for size in "${size_list[@]}"; do
    for i in "${!programs[@]}"; do
      key=$i,$size
      for window in "${windows[@]}"; do
        local -n t=${window}_t p=${window}_p w=${window}_w o=${window}_o x=${window}_x
        local measured
        measured="$(secs "${t[$key]}") s"
        if [ "$window" = still ]; then measured+=" ($runs)"; else measured+=" ($loop_runs)"; fi
        if [ "${kinds[$i]}" = wine ]; then
          printf '%-6s %-10s %-6s %-12s %8s %11s %10s %8s\n' "${names[$i]}" "$size" "$window" "$measured" \
            "$(pct "${p[$key]}" "${t[$key]}")" "$(pct "${w[$key]}" "${t[$key]}")" \
            "$(pct "${o[$key]}" "${t[$key]}")" "$(pct "${x[$key]}" "${t[$key]}")"
        else
          printf '%-6s %-10s %-6s %-12s %8s %11s %10s %8s\n' "${names[$i]}" "$size" "$window" "$measured" \
            "$(pct "${p[$key]}" "${t[$key]}")" - - "$(pct "${x[$key]}" "${t[$key]}")"
        fi
        unset -n t p w o x
      done
    done
  done
}
main
exit
