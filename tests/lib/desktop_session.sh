# shellcheck shell=bash
# What the tests' headless desktops share (gnome.sh, kwin.sh): a folder of
# the compositor's own, with a home and a runtime folder (0700) for the
# unprivileged user it runs as; its own session bus and an empty system
# bus, so nothing reaches the machine's; a remote-control client fed one
# command a line; key names as evdev codes; and the clean-up, which ends
# every process of that session. Those are found by the session's runtime
# folder in their environment, never by user: the package tests run their
# own programs as "nobody" at the same time.
#
# As root the compositor runs as "nobody" (sway, GNOME Shell and KWin all
# refuse root or are not meant for it); its session bus lets root in too,
# so the test's clients stay root and reach the compositor's sockets by
# their full paths, as with sway.

as_compositor_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

desktop=
DESKTOP_PID=
REMOTE_PID=

# desktop_begin NAME: a new folder for one compositor's session, $desktop,
# inside the scratch folder, with home/, runtime/ and shots/ (where the
# compositor writes screenshots) its user's, and the buses' configuration.
desktop_begin() {
  desktop_end
  desktop=$(mktemp -d -p "$work" "$1-XXXXXX")
  mkdir -p "$desktop/home" "$desktop/runtime" "$desktop/shots"
  chmod 755 "$work" "$desktop"
  chmod 700 "$desktop/runtime" "$desktop/home"
  [ "$(id -u)" != 0 ] || chown nobody:nogroup "$desktop/home" "$desktop/runtime" "$desktop/shots"
  # The stock session bus, which lets root connect as well as its owner.
  cat >"$desktop/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="root"/>
  </policy>
</busconfig>
CONF
  chmod 644 "$desktop/bus.conf"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$desktop/runtime/bus
}

# desktop_launch LOG COMMAND...: starts the buses and then COMMAND, as the
# compositor's user, in a process group of its own with a clean
# environment (PATH, HOME, XDG_RUNTIME_DIR and the buses' addresses; pass
# more with env). Sets DESKTOP_PID, the group's leader.
desktop_launch() {
  local log=$1
  shift
  cat >"$desktop/launch" <<'LAUNCH'
#!/bin/bash
# The session bus, an empty system bus, then the compositor in this process.
d=$1
shift
for bus in bus system_bus; do
  dbus-daemon --config-file="$d/bus.conf" --address="unix:path=$d/runtime/$bus" --nofork &
done
for _ in $(seq 200); do
  [ -S "$d/runtime/bus" ] && [ -S "$d/runtime/system_bus" ] && break
  sleep 0.05
done
export DBUS_SESSION_BUS_ADDRESS=unix:path=$d/runtime/bus
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$d/runtime/system_bus
exec "$@"
LAUNCH
  chmod 755 "$desktop/launch"
  env -i PATH=/usr/bin:/bin HOME="$desktop/home" XDG_RUNTIME_DIR="$desktop/runtime" LANG=C.UTF-8 \
    setsid bash -c "$(declare -f as_compositor_user); as_compositor_user \"\$@\"" launch \
    "$desktop/launch" "$desktop" "$@" >"$log" 2>&1 &
  DESKTOP_PID=$!
}

# desktop_end: the remote control, then every process of the session: the
# compositor's process group and whatever a bus started in a group of its
# own. Each is asked to end (so the compositor takes away what it made)
# and, after a few seconds, made to.
desktop_end() {
  remote_stop
  [ -n "${DESKTOP_PID:-}" ] || return 0
  local p
  kill -TERM -- "-$DESKTOP_PID" 2>/dev/null || true
  for p in $(desktop_processes); do kill -TERM "$p" 2>/dev/null || true; done
  session_over() { [ -z "$(desktop_processes)" ]; }
  if ! wait_until 5 session_over; then
    kill -KILL -- "-$DESKTOP_PID" 2>/dev/null || true
    for p in $(desktop_processes); do kill -KILL "$p" 2>/dev/null || true; done
    wait_until 5 session_over || echo "left running: $(desktop_processes)" >&2
  fi
  wait "$DESKTOP_PID" 2>/dev/null || true
  DESKTOP_PID=
}

# desktop_processes: the living processes whose environment names this
# session's runtime folder (an ended one that no one has reaped yet has
# none).
desktop_processes() {
  local files file pid
  files=$(grep -lsxzF "XDG_RUNTIME_DIR=$desktop/runtime" /proc/[0-9]*/environ || true)
  for file in $files; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] && echo "$pid"
  done
  return 0
}

# remote_start AS_USER BINARY: the remote-control client (the tests'
# gnome_remote or kwin_remote) in the background, reading commands from a
# pipe; as the compositor's user when AS_USER is 1 (from a copy in the
# session's folder, which that user can reach whatever the build folder's
# parents allow), else as the test.
remote_start() {
  local as_user=$1 binary=$2
  remote_stop
  rm -f "$desktop/remote.in" "$desktop/remote.out"
  mkfifo "$desktop/remote.in"
  if [ "$as_user" = 1 ]; then
    cp "$binary" "$desktop/remote"
    chmod 755 "$desktop/remote"
    chmod 622 "$desktop/remote.in"
    : >"$desktop/remote.out"
    chmod 666 "$desktop/remote.out"
    as_compositor_user env XDG_RUNTIME_DIR="$desktop/runtime" "$desktop/remote" \
      <"$desktop/remote.in" >>"$desktop/remote.out" 2>&1 &
  else
    "$binary" <"$desktop/remote.in" >"$desktop/remote.out" 2>&1 &
  fi
  REMOTE_PID=$!
  exec 6>"$desktop/remote.in"
  remote_ready() { grep -q '^ready' "$desktop/remote.out" || gone "$REMOTE_PID"; }
  wait_until 20 remote_ready && alive "$REMOTE_PID" ||
    { echo "no remote control: $(cat "$desktop/remote.out")" >&2; return 1; }
}

remote_stop() {
  [ -n "${REMOTE_PID:-}" ] || return 0
  exec 6>&- || true
  wait_until 5 gone "$REMOTE_PID" || kill "$REMOTE_PID" 2>/dev/null || true
  wait "$REMOTE_PID" 2>/dev/null || true
  REMOTE_PID=
}

# remote WORD...: one command to the remote control; returns once it was
# handled, and fails with the client's reason when it could not be.
remote() {
  local before answer
  before=$(grep -cE '^(ok|error)' "$desktop/remote.out" || true)
  echo "$*" >&6
  remote_answered() { [ "$(grep -cE '^(ok|error)' "$desktop/remote.out")" -gt "$before" ]; }
  if ! wait_until 30 remote_answered; then
    echo "the remote control did not answer '$*'" >&2
    return 1
  fi
  answer=$(grep -E '^(ok|error)' "$desktop/remote.out" | tail -1)
  [ "$answer" = ok ] || { echo "'$*': $answer" >&2; return 1; }
}

# evdev_code KEY: the Linux input code of a key name (a to z, Escape,
# Return, space, Shift_L, Control_L, Alt_L).
evdev_code() {
  local row first keys before
  case $1 in
    Escape) echo 1 ;;
    Return) echo 28 ;;
    space) echo 57 ;;
    Shift_L) echo 42 ;;
    Control_L) echo 29 ;;
    Alt_L) echo 56 ;;
    [a-z])
      # The three rows of letters, each with the code of its first key.
      for row in "16 qwertyuiop" "30 asdfghjkl" "44 zxcvbnm"; do
        read -r first keys <<<"$row"
        [[ $keys == *"$1"* ]] || continue
        before=${keys%%"$1"*}
        echo $((first + ${#before}))
      done ;;
    *)
      echo "no evdev code for the key $1" >&2
      return 1 ;;
  esac
}

# is_black IMAGE: every pixel black.
is_black() { [ "$(convert "$1" -format '%[fx:maxima]' info:)" = 0 ]; }

# typing_terminal FILE: weston-terminal as "another window", running a
# program that appends every character typed into it to FILE at once
# (nothing waits for a new line). Sets TERMINAL_PID.
typing_terminal() {
  local file=$1 program=$work/typing-$RANDOM
  : >"$file"
  cat >"$program" <<PROGRAM
#!/bin/bash
stty raw -echo
while IFS= read -rsn1 c; do printf '%s' "\$c" >>'$file'; done
PROGRAM
  chmod 755 "$program"
  weston-terminal --shell="$program" >"$work/terminal.log" 2>&1 &
  TERMINAL_PID=$!
  pids+=("$TERMINAL_PID")
}
