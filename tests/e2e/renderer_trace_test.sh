#!/usr/bin/env bash
# The renderer's trace at the default speed on 1024 x 768 follows the show's
# timing around the whole loop: title 212 ticks, pause 400, each set 158;
# and its frames are the frames drawn whole.
source "$(dirname "$0")/../lib/prelude.sh"
render=$1

begin_checks
export QT_QPA_PLATFORM=offscreen

# Run as scripts/run runs it on a machine without a session: without
# XDG_RUNTIME_DIR, which Qt warns about unless the renderer sees to it.
env -u XDG_RUNTIME_DIR "$render" --size 1024x768 --seed 7 --trace "$work/trace.csv" --ticks 3000 \
  2>"$work/stderr"
[ ! -s "$work/stderr" ] || fail "the renderer said: $(head -c 300 "$work/stderr")"

head -n 1 "$work/trace.csv" | grep -qx 'tick,set,state,alpha,text_alpha,left,top,countdown' ||
  fail "the trace's header is not tick,set,state,alpha,text_alpha,left,top,countdown"
# Runs of the same set: index and length.
runs=$(awk -F, 'NR > 1 { if (NR == 2 || $2 != prev) { if (NR > 2) print prev ":" n; prev = $2; n = 0 } n++ }
                END { print prev ":" n }' "$work/trace.csv" | tr '\n' ' ')
expected="0:612 1:158 2:158 3:158 4:158 5:158 6:158 7:158 0:"
case "$runs" in
  "$expected"*) ;;
  *) fail "unexpected set runs: $runs" ;;
esac
# The title set finishes at tick 211 and then counts 400 down to 0.
awk -F, '$1 == 0   && !($3 == 1 && $4 == 0 && $6 == 299 && $7 == 344 && $8 == 400) { exit 1 }
         $1 == 212 && !($3 == 6 && $8 == 399) { exit 1 }
         $1 == 611 && !($3 == 6 && $8 == 0) { exit 1 }
         $1 == 612 && !($2 == 1 && $3 == 1 && $4 == 0) { exit 1 }' "$work/trace.csv" \
  || fail "trace rows around the title pause are wrong"
# Every other set lies wholly on the screen.
awk -F, 'NR > 1 && $2 > 0 && ($6 < 0 || $6 > 824 || $7 < 0 || $7 > 768 - 202) && $2 != 2 && $2 != 4 && $2 != 6 { exit 1 }' \
  "$work/trace.csv" || fail "a set was placed off screen"
[ ! -e "$ini" ] || fail "the renderer wrote the settings file"

# Every frame of two loops, at a full-HD size and at one where the title
# meets the background and captions meet the pictures, byte for byte the
# frame drawn whole: the whole surface cleared, every picture added and
# every caption line drawn as the rules are written (the saver clears and
# draws far less, and copies its caption lines).
for size in 1920x1080 640x400; do
  "$render" --size "$size" --seed 7 --ticks 3436 --check 2>"$work/check-$size" ||
    fail "at $size: $(head -c 300 "$work/check-$size")"
done

# The 256-colour path: the title at full intensity, caption and all, in at
# most 256 colours, where the 32-bit frame of the same tick has thousands.
"$render" --size 800x600 --seed 4 --depth 8 --frames 150:150 --out "$work/eight"
"$render" --size 800x600 --seed 4 --frames 150:150 --out "$work/full"
eight=$(identify -format '%k' "$work/eight/frame-000150.png")
full=$(identify -format '%k' "$work/full/frame-000150.png")
[ "$eight" -le 256 ] && [ "$full" -gt 256 ] \
  || fail "--depth 8 drew $eight colours (the 32-bit frame $full)"

# SPEED values at the top of the integer range: every hold and the pause end
# at once, so the title runs 3 ticks and each other set 5, and the show goes
# round instead of freezing on its title.
for speed in 214748415 300000000 0x7FFFFFFF; do
  mkdir -p "$(dirname "$ini")"
  printf '[GRAPHICS]\nSPEED=%s\n' "$speed" >"$ini"
  "$render" --size 1024x768 --seed 7 --trace "$work/fast.csv" --ticks 80
  runs=$(awk -F, 'NR > 1 { if (NR == 2 || $2 != prev) { if (NR > 2) print prev ":" n; prev = $2; n = 0 } n++ }
                  END { print prev ":" n }' "$work/fast.csv" | tr '\n' ' ')
  case "$runs" in
    "0:3 1:5 2:5 3:5 4:5 5:5 6:5 7:5 0:3 1:5 "*) ;;
    *) fail "SPEED=$speed: unexpected set runs: $runs" ;;
  esac
done
rm -f "$ini"

finish_checks renderer
