#!/usr/bin/env bash
# Usage: bench/renderer_instructions.sh [--size WxH] [--seed N] RENDERER [RENDERER...]
#
# The instructions the show's frames cost, counted by callgrind: each
# RENDERER is a build's headless renderer (build/ravelmoor-render), run for
# one loop of the show and for two, at SPEED 10 (a fresh settings folder),
# and its second loop is the difference of the two counts: the steady cost
# of drawing one loop, whatever the program does once at its start. Several
# builds are counted side by side, e.g. an old and a new one:
#
#   bench/renderer_instructions.sh old-build/ravelmoor-render build/ravelmoor-render
#
#   --size  frame size (default 1920x1080)
#   --seed  placement seed (default 1)
#
# It builds nothing. Counts repeat exactly on one machine; another machine
# gets the same counts from the same binaries and libraries, as long as its
# processor offers the same vector width (the draw picks AVX2 or SSE2 at run
# time, and each counts differently). Then the same frames of every build
# are compared: the frames of a few ticks across both loops, as PNG files.
# Needs valgrind. About a minute per build at 1920 x 1080.
set -euo pipefail
export LC_ALL=C

size=1920x1080
seed=1
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --help | -h) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--size WxH] [--seed N] RENDERER [RENDERER...]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

# One loop at SPEED 10: the title 212 ticks, its pause 400, seven sets of 158.
loop=1718
# Ticks whose frames are compared: the title fading in and holding, the
# background alone, each phase of a set, and the same in the second loop.
ticks="5 150 400 620 640 700 760 1000 1600 1723 1868 2338 3000 3400"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"

# instructions RENDERER TICKS: what callgrind counts for that many ticks.
instructions() {
  XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen \
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" --size "$size" --seed "$seed" \
    --trace "$work/trace-$$-$RANDOM.csv" --ticks "$2" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ','
}

echo "renderer at $size, seed $seed, SPEED 10: instructions counted by callgrind" \
  "($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'))" >&2
printf '%-44s %16s %16s\n' build "first loop" "second loop"
i=0
for renderer in "$@"; do
  i=$((i + 1))
  one=$work/one-$i two=$work/two-$i
  instructions "$renderer" "$loop" >"$one" &
  instructions "$renderer" $((2 * loop)) >"$two" &
  wait
  first=$(cat "$one")
  both=$(cat "$two")
  [ -n "$first" ] && [ -n "$both" ] || { echo "$renderer: valgrind counted nothing" >&2; exit 1; }
  awk -v name="$renderer" -v first="$first" -v both="$both" \
    'BEGIN { printf "%-44s %14.1f M %14.1f M\n", name, first / 1e6, (both - first) / 1e6 }'

  mkdir -p "$work/frames-$i"
  for tick in $ticks; do
    XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen "$renderer" --size "$size" \
      --seed "$seed" --frames "$tick:$tick" --out "$work/frames-$i" >/dev/null
  done
done

differing=""
for tick in $ticks; do
  name=$(printf 'frame-%06d.png' "$tick")
  for ((b = 2; b <= i; b++)); do
    cmp -s "$work/frames-1/$name" "$work/frames-$b/$name" || differing+=" $tick"
  done
done
if [ -z "$differing" ]; then
  echo "frames of ticks $ticks: the same in every build"
else
  echo "frames that differ between builds at ticks:$differing"
  exit 1
fi
