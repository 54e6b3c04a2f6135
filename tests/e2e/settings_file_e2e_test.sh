#!/usr/bin/env bash
# Settings paths that hold no settings file: the program says so at once,
# in a box and on stderr, ends with code 1 and writes nothing there. Before
# this held, a link to an endless device ate memory and a pipe blocked the
# start for ever, both before any window.
#   settings_file_e2e_test.sh RAVELMOOR
source "$(dirname "$0")/../lib/prelude.sh"
saver=$1

begin_checks
start_xvfb 1024x768
box_shown() { xdotool search --onlyvisible --name '^Ravelmoor$' >/dev/null 2>&1; }

# case: switch, what stands at the settings path, the reason the box gives
cases=(
  "/s|link to /dev/zero|it is a device, pipe or socket, not a file"
  "/c|link to /dev/zero|it is a device, pipe or socket, not a file"
  "/s|pipe|it is a device, pipe or socket, not a file"
  "/s|folder|it is a folder, not a file"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r switch kind reason <<<"$entry"
  n=$((n + 1))
  echo "--- $switch with a $kind as the settings file"
  config=$work/config-$n
  path=$config/ravelmoor/RAVELMOOR.INI
  mkdir -p "${path%/*}"
  case $kind in
    "link to /dev/zero") ln -s /dev/zero "$path" ;;
    pipe) mkfifo "$path" ;;
    folder) mkdir "$path" ;;
  esac
  XDG_CONFIG_HOME=$config "$saver" "$switch" >"$work/error-$n.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep 0.5  # the box comes at once; give the start its own moment on Xvfb
  if ! wait_until 15 box_shown; then
    fail "no error box for $switch with a $kind"
    kill "$pid" 2>/dev/null || true
    continue
  fi
  screenshot "$work/box-$n.png"
  xdotool key Return
  wait_until 10 gone "$pid" || fail "the error box for a $kind did not close"
  [ "$(exit_code_of "$pid")" = 1 ] || fail "exit code is not 1 with a $kind"
  grep -qF "Unable to use $path as the settings file: $reason" "$work/error-$n.log" \
    || fail "stderr lacks the reason for a $kind: $(cat "$work/error-$n.log")"
  # Nothing was written: the thing is still there as it was, alone.
  case $kind in
    "link to /dev/zero") [ "$(readlink "$path")" = /dev/zero ] || fail "the link was replaced" ;;
    pipe) [ -p "$path" ] || fail "the pipe was replaced" ;;
    folder) [ -d "$path" ] && [ -z "$(ls -A "$path")" ] || fail "the folder was written into" ;;
  esac
  [ "$(ls -A "${path%/*}")" = RAVELMOOR.INI ] || fail "files were left beside the $kind: $(ls -A "${path%/*}")"
done

echo "--- a host's SIGTERM while the error box waits: the box goes, code 1"
config=$work/config-read-only
path=$config/ravelmoor/RAVELMOOR.INI
mkdir -p "${path%/*}"
printf '[GRAPHICS]\nSPEED=3\n' >"$path"
chmod 444 "$path"
XDG_CONFIG_HOME=$config "$saver" /s >"$work/error-read-only.log" 2>&1 &
pid=$!
pids+=("$pid")
sleep 0.5
if wait_until 15 box_shown; then
  grep -qF "Unable to write to $path: it is read-only" "$work/error-read-only.log" \
    || fail "stderr lacks the write error and its reason: $(cat "$work/error-read-only.log")"
  kill -TERM "$pid"
  wait_until 2 gone "$pid" || fail "SIGTERM did not end the program while its error box was up"
  [ "$(exit_code_of "$pid")" = 1 ] || fail "the program did not end with code 1"
else
  fail "no error box for a read-only settings file"
fi
[ "$(cat "$path")" = "$(printf '[GRAPHICS]\nSPEED=3')" ] || fail "the read-only file was changed"

finish_checks "settings file"
