#!/usr/bin/env bash
# Usage: bench/first_frame.sh [--sizes WxH[,WxH...]] [--runs N]
#                             [--host-window HELPER | --wayland] [--cold-screen]
#                             [--music FILE] BINARY|SCR [BINARY|SCR...]
#
# How long the show takes to light the screen: from the exec of
# `BINARY /s` to the first lit pixel of the castle background (the middle
# of the screen's width, 100 pixels down), one pixel read with GetImage
# every millisecond on a private Xvfb, on an idle settings folder (SPEED
# 10, no music). Each run prints, in ms after the exec, when the running
# flag was in the settings file, when the first window was mapped, and the
# first lit pixel; then each build's median per size. Several builds (an
# old and a new one, say) are measured side by side, alternating, so a
# change in the machine's load falls on all alike:
#
#   bench/first_frame.sh old-build/ravelmoor build/ravelmoor
#
#   --sizes        screen sizes (default 1920x1080,3840x2160)
#   --runs         runs per build and size (default 7)
#   --host-window  time `BINARY -window-id ID` inside a stand-in host's
#                  window over the whole screen instead of /s (HELPER is
#                  the test program build/tests/linux/test_host_window)
#   --wayland      time `BINARY /s` on a private headless sway instead, the
#                  pixel read through the screen-copy protocol
#                  (bench/wayland/first_pixel_probe_wayland.cpp), whose
#                  copies wait for the compositor's next frame: good to a
#                  frame (17 ms); the flag is read beside them, the window
#                  column stays -1
#   --cold-screen  leave Xvfb's screen memory as Xvfb starts it (below)
#   --music        play FILE behind the show (PLAY=1), through SDL's dummy
#                  sound device unless SDL_AUDIODRIVER says otherwise; Linux
#                  builds only
#
# A SCR (a name ending in .scr, build-win/ravelmoor.scr) is the Windows
# build, run as `wine SCR /s` in a Wine prefix of its own, made on the first
# run. As a Windows session has its services up before any screen saver
# starts, each run first brings the prefix's Wine server and services up on
# the new display, then times the saver from the exec of `wine`; its flag
# is watched in the prefix's RAVELMOOR.INI.
#
# A new Xvfb's screen is memory the system has not handed over yet: the
# first window drawn over all of it costs Xvfb about 115 ms at 3840x2160
# (28 ms at 1920x1080) in page faults alone, where a real display's memory
# is always there. So the probe maps and destroys one black window over the
# whole screen before it starts the program, and that cost falls on nobody;
# --cold-screen keeps it, to compare.
#
# The probes are compiled on the fly with g++ (and wayland-scanner). Needs
# Xvfb, sway for --wayland, Wine for a SCR.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/lib/prelude.sh"  # start_xvfb, stop_xvfb
source "$here/../tests/lib/sway.sh"     # start_sway, stop_sway

usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }
sizes=1920x1080,3840x2160
runs=7
host_window=
cold=
wayland=
music=
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --sizes) sizes=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --host-window) host_window=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --cold-screen) cold=1; shift ;;
    --wayland) wayland=1; shift ;;
    --music) music=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    -*) usage >&2; exit 2 ;;
    *) binaries+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
[ ${#binaries[@]} -gt 0 ] || { usage >&2; exit 2; }
[ -z "$music" ] || export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
IFS=', ' read -r -a size_list <<<"$sizes"

begin_wayland_checks  # $work, cleaned up with Xvfb and sway on exit
HOST_PID=
stop_host_window() { [ -z "$HOST_PID" ] || kill "$HOST_PID" 2>/dev/null; }
at_exit stop_host_window
end_wine() { [ -z "${WINEPREFIX:-}" ] || timeout 60 wineserver -k 2>/dev/null || true; }
at_exit end_wine
for binary in "${binaries[@]}"; do
  case $binary in
    *.scr)
      [ -z "$wayland$host_window" ] || { echo "first_frame: a .scr runs only on X11, full screen" >&2; exit 2; }
      export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
      export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
      ;;
  esac
done
# Brings the prefix's server and services up on the display just started,
# and keeps the server up between the program's starts.
start_wine_session() {
  end_wine
  timeout 300 wineboot -u </dev/null >/dev/null 2>&1 || true
  timeout 60 wineserver -p </dev/null >/dev/null 2>&1 || true
}
wine_ini() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Ravelmoor/RAVELMOOR.INI"; }
if [ -n "$wayland" ]; then
  probe=$work/first_pixel_probe_wayland
  xml=$here/wayland/wlr-screencopy-unstable-v1.xml
  wayland-scanner client-header "$xml" "$work/wlr-screencopy-unstable-v1-client-protocol.h"
  wayland-scanner private-code "$xml" "$work/screencopy.c"
  gcc -c -o "$work/screencopy.o" "$work/screencopy.c"
  g++ -O2 -std=c++20 -I"$work" -o "$probe" "$here/wayland/first_pixel_probe_wayland.cpp" \
    "$work/screencopy.o" -lwayland-client -pthread
else
  probe=$work/first_pixel_probe
  g++ -O2 -std=c++20 -o "$probe" "$here/first_pixel_probe.cpp" -lxcb
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
fi

declare -A results
echo "first_frame: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
for i in "${!binaries[@]}"; do echo "  #$((i + 1)) ${binaries[$i]}"; done
echo "  ${wayland:+on headless sway, }${host_window:+inside a host window, }${cold:+cold screen, }${music:+music $music, }ms after exec: flag written / window mapped / first lit pixel"
for size in "${size_list[@]}"; do
  width=${size%x*}
  for run in $(seq "$runs"); do
    for i in "${!binaries[@]}"; do
      if [ -n "$wayland" ]; then start_sway "$size"; else start_xvfb "$size" >/dev/null; fi
      export XDG_CONFIG_HOME=$work/config
      rm -rf "$XDG_CONFIG_HOME"
      mkdir -p "$XDG_CONFIG_HOME/ravelmoor"
      ini=$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI
      command=("${binaries[$i]}" /s)
      case ${binaries[$i]} in
        *.scr)
          start_wine_session
          ini=$(wine_ini)
          mkdir -p "$(dirname "$ini")"
          command=(wine "${binaries[$i]}" /s)
          ;;
      esac
      printf '[COMMON]\nIS_RUNNING=0\n[GRAPHICS]\nSPEED=10\n' >"$ini"
      [ -z "$music" ] || printf '[MUSIC]\nPLAY=1\nFILE=%s\n' "$music" >>"$ini"
      watch=()
      if [ -n "$host_window" ]; then
        rm -f "$work/host"
        "$host_window" "$size+0+0" >"$work/host" &
        HOST_PID=$!
        until [ -s "$work/host" ]; do sleep 0.02; done
        command=("${binaries[$i]}" -window-id "$(cat "$work/host")")
        watch=(--watch "$(cat "$work/host")")
      fi
      sleep 0.3  # the machine settles after starting the display
      if [ -n "$wayland" ]; then
        line=$("$probe" --flag "$ini" $((width / 2)) 100 "${command[@]}" 2>"$work/probe.log") || true
      else
        line=$("$probe" ${cold:+--cold} --flag "$ini" \
          "${watch[@]}" $((width / 2)) 100 "${command[@]}" 2>"$work/probe.log") || true
      fi
      read -r _ flag map pixel <<<"${line:-pixel -1 -1 -1}"
      [ "$pixel" != -1.0 ] || sed 's/^/    /' "$work/probe.log" >&2
      printf '  #%d %-9s run %d: %8s %8s %8s\n' $((i + 1)) "$size" "$run" "$flag" "$map" "$pixel"
      results[$i,$size]+="$pixel "
      [ -z "$HOST_PID" ] || { kill "$HOST_PID" 2>/dev/null; wait "$HOST_PID" 2>/dev/null || true; HOST_PID=; }
      case ${binaries[$i]} in *.scr) end_wine ;; esac
      if [ -n "$wayland" ]; then stop_sway; else stop_xvfb; fi
    done
  done
done
echo
printf '%-4s %-10s %10s %10s %10s\n' bin size median min max
for size in "${size_list[@]}"; do
  for i in "${!binaries[@]}"; do
    read -r -a values <<<"${results[$i,$size]}"
    sorted=$(printf '%s\n' "${values[@]}" | sort -n)
    median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    printf '%-4s %-10s %10s %10s %10s\n' "#$((i + 1))" "$size" "$median" "$(echo "$sorted" | head -1)" \
      "$(echo "$sorted" | tail -1)"
  done
done
