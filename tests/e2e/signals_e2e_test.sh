#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT (a host stopping the saver, Ctrl+C
# or Ctrl+\ in a terminal, the end of a session) end /s and /c as closing
# their window does: within 2 seconds, code 0, the running flag written
# false, so the next start shows its window again.
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1
render=$2

begin_checks
# Ending writes the flag durably, and an fsync on a disk that other jobs
# keep busy can take longer than the second measured here for the signal.
# The settings go to memory where there is a memory file system.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  shm=$(mktemp -d -p /dev/shm)
  at_exit rm -rf "$shm"
  export XDG_CONFIG_HOME=$shm/config
  ini=$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI
fi
running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini"; }
dialog_shown() { xdotool search --onlyvisible --class ravelmoor >/dev/null 2>&1; }

start_xvfb 1024x768
xdotool mousemove 500 400
title_reference

# Each start finds the flag its predecessor left: the show or the dialog
# appears only if the signal before cleared it.
# "/c about": the set-up dialog with the About dialog open over it, whose
# own modal loop must end too.
visible_windows() { xdotool search --onlyvisible --class ravelmoor 2>/dev/null | wc -l; }
about_shown() { [ "$(visible_windows)" -ge 2 ]; }
for round in "/s TERM" "/c TERM" "/s HUP" "/c INT" "/s INT" "/c HUP" "/s QUIT" "/c about QUIT" \
  "/c about TERM" "/s TERM"; do
  read -r switch signal last <<<"$round"
  about=
  [ "$signal" != about ] || { about=1; signal=$last; }
  echo "--- $switch${about:+ with the About dialog open}, then SIG$signal"
  "$saver" "$switch" >"$work/saver.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  settle_after_start
  if [ "$switch" = /s ]; then
    wait_until 20 title_matches || { fail "$switch did not show the title"; continue; }
  else
    wait_until 20 dialog_shown || { fail "$switch did not open the dialog"; continue; }
    if [ -n "$about" ]; then
      sleep 0.5
      xdotool key alt+a
      wait_until 10 about_shown || fail "Alt+A did not open the About dialog ($(visible_windows) windows)"
    fi
  fi
  [ "$(running_flag)" = 1 ] || fail "IS_RUNNING is not 1 while $switch runs"
  kill -s "$signal" "$pid"
  wait_until 2 gone "$pid" || fail "SIG$signal did not end $switch within 2 seconds"
  wait_until 10 gone "$pid" || continue
  rc=$(exit_code_of "$pid")
  [ "$rc" = 0 ] || fail "$switch ended with $rc on SIG$signal: $(cat "$work/saver.log")"
  [ "$(running_flag)" = 0 ] || fail "IS_RUNNING is not 0 after SIG$signal ended $switch"
done

finish_checks signal
