# shellcheck shell=bash
# Wine for the Windows tests: the prefix, the one retry for a start Wine
# gave up on, and the saver's windows and running flag. Source it after
# prelude.sh (run-under-wine.sh sources it alone, for wine_prefix and
# wine_attempts).

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}

# The status a single start returns when Wine ended without having started
# the program at all: no verdict on the program, so it is started again.
wine_never_ran=75

# wine_attempts WHAT COMMAND...: COMMAND, a single start, made again at
# most twice while it returns $wine_never_ran, each time said so. Now and
# then Wine exits at once, silent and with an error, before the program
# begins, mostly while its services start up in a new prefix.
wine_attempts() {
  local what=$1 attempt rc
  shift
  for attempt in 1 2 3; do
    rc=0
    "$@" || rc=$?
    [ "$rc" = "$wine_never_ran" ] || return "$rc"
    echo "(Wine gave up before starting $what, attempt $attempt)" >&2
    sleep 1
  done
  return 1
}

# never_started RC LOG: a start that ended with an error before the
# program said or showed anything. Every program run here either prints,
# opens a window or ends with 0.
never_started() {
  [ "$1" != 0 ] && [ "$1" != 124 ] && [ ! -s "$2" ]
}

# wine_prefix: makes $WINEPREFIX unless this build already made it, under
# a lock, so the tests and the test discovery that may start at once find
# one prefix, made once. A prefix with no mark of having been made whole is
# made again from nothing, so nothing of the user's own Wine counts.
wine_prefix() {
  : "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
  [ -e "$WINEPREFIX/.made-for-tests" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -e "$WINEPREFIX/.made-for-tests" ] && exit 0
    rm -rf "$WINEPREFIX"
    boot_once() { timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || return "$wine_never_ran"; }
    wine_attempts "wineboot in $WINEPREFIX" boot_once || {
      echo "wineboot could not make the Wine prefix $WINEPREFIX" >&2
      exit 1
    }
    timeout 120 wineserver -w || true
    touch "$WINEPREFIX/.made-for-tests"
  ) 9>"$WINEPREFIX.lock"
}

# The scripts run the saver on a display of their own; the Wine server of
# the prefix may have started without one, and its desktop would then stay
# off screen, so it is ended first.
stop_wineserver() { timeout 30 wineserver -k 2>/dev/null || true; }
restart_wineserver() {
  timeout 60 wineserver -k 2>/dev/null || true
  timeout 60 wineserver -w 2>/dev/null || true
}

# begin_wine_checks [REGISTRY_KEY VALUE_NAME]: begin_checks, the Wine
# server ended at exit, and a value the test sets in the shared prefix
# deleted then, so the next test finds the prefix as it was.
begin_wine_checks() {
  begin_checks
  wine_prefix
  at_exit stop_wineserver
  if [ -n "${1:-}" ]; then
    at_exit reset_wine_value "$1" "$2"
  fi
}
reset_wine_value() {
  timeout 60 wine reg delete "$1" /v "$2" /f >/dev/null 2>&1 || true
  timeout 30 wineserver -k 2>/dev/null || true
}

# The roaming application-data folder of the prefix's user.
wine_appdata() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"; }

# Sound goes to ALSA's file plugin: what the program plays lands in
# $sound, so the test can hear it without a sound card. Wine reads ALSA's
# settings from $HOME.
listen_to_sound() {
  mkdir -p "$work/home"
  sound=$work/sound.raw
  cat >"$work/home/.asoundrc" <<ALSA
pcm.!default { type file; slave.pcm "null"; file "$sound"; format "raw" }
ALSA
  export HOME=$work/home
}
# The bytes of the sound file other than zero: silence is all zeros.
sound_bytes() { [ -f "$sound" ] && tr -d '\000' <"$sound" | head -c 100000 | wc -c || echo 0; }
has_sound() { [ "$(sound_bytes)" -gt 0 ]; }

running_flag() { tr -d '\r' <"$ini" | sed -n 's/^IS_RUNNING=//p'; }
saver_windows() { xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l; }
has_saver_window() { [ "$(saver_windows)" -ge 1 ]; }
program_windows() { xdotool search --onlyvisible --class '^ravelmoor\.scr$' 2>/dev/null | wc -l; }
ini_value() { tr -d '\r' <"$ini" | sed -n "s/^$1=//p"; }
write_ini() { printf '%s\r\n' "$@" >"$ini"; }

run_once() {  # run_once SECONDS LOG ARGS...
  local limit=$1 log=$2 rc=0
  shift 2
  timeout "$limit" wine "$@" >"$log" 2>&1 || rc=$?
  ! never_started "$rc" "$log" || return "$wine_never_ran"
  return "$rc"
}
run_to_end() {  # run_to_end SECONDS LOG ARGS...: returns the program's code
  wine_attempts "$(basename "$3")" run_once "$@"
}

start_once() {  # start_once LOG CONDITION ARGS...
  local log=$1 condition=$2 rc
  shift 2
  timeout 300 wine "$scr" "$@" >"$log" 2>&1 &
  STARTED_PID=$!
  pids+=("$STARTED_PID")
  # The first start in a new prefix also builds Wine's font cache.
  wait_until 120 eval "$condition || gone $STARTED_PID" || true
  eval "$condition" && return 0
  alive "$STARTED_PID" && return 1
  rc=$(exit_code_of "$STARTED_PID")
  ! never_started "$rc" "$log" || return "$wine_never_ran"
  return 1
}
# start_until LOG CONDITION ARGS...: the saver with ARGS in the background
# until CONDITION holds; sets STARTED_PID.
start_until() {
  wine_attempts "the program with ${*:3}" start_once "$@"
}
start_saver() {  # start_saver ARGS...; sets SAVER_PID
  start_until "$work/saver.log" has_saver_window "$@" || { fail "no saver window for $*"; return 1; }
  SAVER_PID=$STARTED_PID
}
close_with_key() {  # close_with_key KEY: the saver must end by itself, with code 0
  xdotool key "$1"
  wait_until 30 gone "$SAVER_PID" || fail "$1 did not close the show"
  local rc
  rc=$(exit_code_of "$SAVER_PID")
  [ "$rc" = 0 ] || fail "the show ended with $rc after $1"
}
