#!/usr/bin/env bash
# Usage: bench/music_cpu.sh [--output pipewire|disk] [--sizes WxH[,WxH...]]
#                           [--again] BINARY [BINARY...]
#
# What music costs the running show: bench/saver_cpu.sh's windows with no
# music, with a MIDI piece and with a WAV file behind the show, through a
# real sound output that needs no sound card, for each BINARY side by side
# in one run (their runs alternate), e.g. an old and a new build:
#
#   bench/music_cpu.sh old-build/ravelmoor build/ravelmoor
#
#   --output   pipewire (the default): a private PipeWire with its session
#              manager and its PulseAudio server, whose one sink is a null
#              sink that consumes the sound at the pace of a sound card;
#              the show reaches it as on a Debian desktop, through SDL's
#              PulseAudio driver, and the servers' CPU is the `also`
#              column. disk: SDL's disk writer into /dev/null, which mixes
#              as a sound card would and sleeps between its buffers.
#   --sizes    screen sizes (default 1920x1080)
#   --again    also the show's second time round (saver_cpu.sh --again)
#
# The music (bench/music_pieces.py) is a 16-s General MIDI piece for piano,
# strings, bass, flute and drums, about 40 voices of Debian's sound font
# sounding at once, and a WAV of the same length at 44.1 kHz, 16-bit
# stereo. ALSA's null device is no such output: it takes any amount of
# sound at once, so the mixer would run flat out. SDL's dummy driver paces
# itself but never asks how it sounds on a server. Before the measurement
# each binary plays each piece for a few seconds while the script checks
# that the server has the show's stream, so music that fails (silently, as
# the show lets it) cannot look cheap.
#
# Needs what saver_cpu.sh needs, python3, and for pipewire the packages
# pipewire-bin, pipewire-pulse, wireplumber and dbus-daemon. Output as
# saver_cpu.sh's; the figures to compare are the rows of one binary: the
# music's cost is its row less the `none` row.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/prelude.sh
source "$here/../tests/lib/prelude.sh"  # start_xvfb, stop_xvfb
usage() {
  awk -v all="${1:-}" 'NR == 1 { next } !/^#/ || (all == "" && /^#$/) { exit }
                       { sub(/^# ?/, ""); print }' "$0"
}
die() { echo "music_cpu: $*" >&2; exit 1; }

output=pipewire
sizes=1920x1080
again=()
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage all; exit 0 ;;
    --output) output=${2:?--output needs a value}; shift 2 ;;
    --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
    --again) again=(--again); shift ;;
    -*) usage >&2; die "unknown option $1" ;;
    *) binaries+=("$1"); shift ;;
  esac
done
[ ${#binaries[@]} -gt 0 ] || { usage >&2; exit 2; }
case $output in pipewire | disk) ;; *) die "--output is pipewire or disk" ;; esac
for b in "${binaries[@]}"; do [ -x "$b" ] || die "not an executable file: $b"; done

work=$(mktemp -d)
server_pids=()
stop_servers() {
  local p
  for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${server_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  server_pids=()
}
trap 'stop_xvfb; stop_servers; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

/usr/bin/python3 "$here/music_pieces.py" "$work/piece.mid" "$work/piece.wav"

also=()
if [ "$output" = pipewire ]; then
  for tool in pipewire wireplumber pipewire-pulse pw-cli dbus-daemon; do
    command -v "$tool" >/dev/null || die "$tool is missing (packages: pipewire-bin pipewire-pulse wireplumber dbus-daemon)"
  done
  # The servers' own folders: nothing of the caller's session is used,
  # and what they make goes with $work.
  export XDG_RUNTIME_DIR=$work/sound-runtime XDG_CONFIG_HOME=$work/sound-config
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
  chmod 700 "$XDG_RUNTIME_DIR"
  cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/null-sink.conf" <<'EOF'
context.objects = [
  { factory = adapter
    args = {
      factory.name     = support.null-audio-sink
      node.name        = "bench-null-sink"
      node.description = "Null sink"
      media.class      = "Audio/Sink"
      audio.position   = [ FL FR ]
    }
  }
]
EOF
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
  server_pids+=("$!")
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
  pipewire >"$work/pipewire.log" 2>&1 &
  server_pids+=("$!")
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  wireplumber >"$work/wireplumber.log" 2>&1 &
  server_pids+=("$!")
  pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
  server_pids+=("$!")
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/pulse/native" ] || die "the PulseAudio server did not start: $(tail -3 "$work/pipewire-pulse.log")"
  pw-cli ls Node | grep -q 'node.name = "bench-null-sink"' || die "PipeWire has no null sink"
  # saver_cpu.sh gives the show a runtime folder of its own.
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native SDL_AUDIODRIVER=pulseaudio
  also=(--also "${server_pids[1]},${server_pids[2]},${server_pids[3]}")
else
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
fi

# streams: how many sound streams the PipeWire server plays now.
streams() { pw-cli ls Node | grep -c 'media.class = "Stream/Output/Audio"' || true; }
if [ "$output" = pipewire ]; then
  start_xvfb 640x480 >/dev/null || die "Xvfb could not start"
  for b in "${binaries[@]}"; do
    for music in piece.mid piece.wav; do
      cfg=$work/check-config
      rm -rf "$cfg"
      mkdir -p "$cfg/ravelmoor"
      printf '[MUSIC]\nPLAY=1\nFILE=%s\n' "$work/$music" >"$cfg/ravelmoor/RAVELMOOR.INI"
      XDG_CONFIG_HOME=$cfg QT_QPA_PLATFORM=xcb "$b" /s >"$work/check.log" 2>&1 &
      pid=$!
      heard=0
      for _ in $(seq 100); do
        [ "$(streams)" -gt 0 ] && { heard=1; break; }
        sleep 0.1
      done
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      [ "$heard" = 1 ] || die "$b played no sound from $music: $(tail -3 "$work/check.log")"
      for _ in $(seq 50); do [ "$(streams)" = 0 ] && break; sleep 0.1; done
    done
  done
  stop_xvfb
  echo "music_cpu: every binary played both pieces to the null sink" >&2
fi

echo "music_cpu: output $output$([ "$output" = disk ] || echo " (PipeWire $(pipewire --version | sed -n 's/.*libpipewire //p' | head -1), SDL's PulseAudio driver)")"
"$here/saver_cpu.sh" --sizes "$sizes" --still-seconds 6 "${again[@]}" "${also[@]}" \
  --music "none,$work/piece.mid,$work/piece.wav" "${binaries[@]}"
