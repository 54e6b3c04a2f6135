# Shared by the tests that run the Windows screen saver under Wine on an X
# display: starting it (again when Wine gave up before it began), its
# windows, its running flag. Source it after tests/e2e/xvfb_session.sh;
# the script sets $scr (the .scr) and $ini, and calls begin_wine_checks.

# begin_wine_checks [REGISTRY_KEY VALUE_NAME]: a temporary $work, $pids
# killed, Wine's server and Xvfb ended on exit, and $failures counted. A
# value the test sets in the shared prefix is named here and deleted on
# exit, so the next test finds the prefix as it was.
begin_wine_checks() {
  work=$(mktemp -d)
  pids=()
  failures=0
  reset_key=${1:-}
  reset_value=${2:-}
  trap end_wine_checks EXIT
}
end_wine_checks() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  timeout 30 wineserver -k 2>/dev/null || true
  if [ -n "$reset_key" ]; then
    timeout 60 wine reg delete "$reset_key" /v "$reset_value" /f >/dev/null 2>&1 || true
    timeout 30 wineserver -k 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$work"
}
running_flag() { tr -d '\r' <"$ini" | sed -n 's/^IS_RUNNING=//p'; }
saver_windows() { xdotool search --onlyvisible --name '^Ravelmoor$' 2>/dev/null | wc -l; }
has_saver_window() { [ "$(saver_windows)" -ge 1 ]; }
program_windows() { xdotool search --onlyvisible --class '^ravelmoor\.scr$' 2>/dev/null | wc -l; }

# Now and then Wine exits at once, silent and with an error, without having
# started the program at all. That is no verdict on the program, which
# always either prints, opens a window or ends with 0: such a start is made
# again, at most twice, and said so.
never_started() {  # never_started RC LOG
  [ "$1" != 0 ] && [ "$1" != 124 ] && [ ! -s "$2" ]
}
run_to_end() {  # run_to_end SECONDS LOG ARGS...: returns the program's code
  local limit=$1 log=$2 attempt rc
  shift 2
  for attempt in 1 2 3; do
    timeout "$limit" wine "$@" >"$log" 2>&1 && rc=0 || rc=$?
    never_started "$rc" "$log" || break
    echo "(Wine ended with $rc before starting $(basename "$1"); starting it again)"
  done
  return "$rc"
}
start_until() {  # start_until LOG CONDITION ARGS...: runs in the background until CONDITION holds; sets STARTED_PID
  local log=$1 condition=$2 attempt rc
  shift 2
  for attempt in 1 2 3; do
    timeout 300 wine "$scr" "$@" >"$log" 2>&1 &
    STARTED_PID=$!
    pids+=("$STARTED_PID")
    # The first start in a new prefix also builds Wine's font cache.
    wait_until 120 eval "$condition || gone $STARTED_PID"
    eval "$condition" && return 0
    alive "$STARTED_PID" && return 1
    rc=$(exit_code_of "$STARTED_PID")
    never_started "$rc" "$log" || return 1
    echo "(Wine ended with $rc before starting the program with $*; starting it again)"
  done
  return 1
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
write_ini() { printf '%s\r\n' "$@" >"$ini"; }
