# shellcheck shell=bash
# The idle copy's table of cases (ravelmoor --idle), the same on every
# desktop. Source it after prelude.sh and the desktop's own helpers; the
# desktop's script defines, before it calls run_idle_cases:
#   idle_shows_show     the screen now equals the renderer's frame
#   idle_key            one key press on the session's keyboard
#   idle_motion         a small pointer movement
#   idle_inhibit_on     an application starts inhibiting idle
#   idle_inhibit_off    it stops
#   idle_lose_display   the display server goes away
# $saver is the program; IDLE_SECONDS the idle time the cases run with.
IDLE_SECONDS=3

running_flag() { sed -n 's/^IS_RUNNING=//p' "$ini" 2>/dev/null; }

# start_idle_copy: `ravelmoor --idle 3` in the background, IDLE_PID; what
# it says goes to $IDLE_LOG, one file per start.
idle_starts=0
start_idle_copy() {
  idle_starts=$((idle_starts + 1))
  IDLE_LOG=$work/idle-$idle_starts.log
  "$saver" --idle "$IDLE_SECONDS" >"$IDLE_LOG" 2>&1 &
  IDLE_PID=$!
  pids+=("$IDLE_PID")
}
# The show the idle copy started: a child of it named ravelmoor.
show_pid() { pgrep -P "$IDLE_PID" -x ravelmoor 2>/dev/null | head -1 || true; }
show_running() { [ -n "$(show_pid)" ]; }
no_show() { ! show_running; }

# stays_off SECONDS [ACTION]: for that long, once a second (after ACTION,
# if given), no show runs; says how many seconds it held.
stays_off() {
  local i
  for ((i = 0; i < $1; i++)); do
    [ -z "${2:-}" ] || "$2"
    sleep 1
    show_running && return 1
  done
  return 0
}

# Each step's action and what must follow it. The steps run in order in
# one session, each from where the one before left it.
#   step                                   action             expected
idle_steps=(
  "starts-after-the-idle-time-without-input  none               show"
  "a-key-ends-the-show                       key                ended"
  "starts-again-at-the-next-idle-period      none               show"
  "a-key-ends-it-again                       key                ended"
  "input-every-second-keeps-it-off           input-each-second  stays-off"
  "an-inhibitor-keeps-it-off                 inhibit            stays-off"
  "starts-once-the-inhibitor-goes            release            show"
  "SIGTERM-ends-the-idle-copy-and-its-show   sigterm            both-gone"
  "a-lost-display-ends-the-idle-copy         lose-display       copy-lost"
)

run_idle_cases() {
  local row name action expected show rc
  start_idle_copy
  # The copy cannot have started a show before the idle time has passed.
  sleep 1
  no_show || fail "a show ran within a second of the idle copy's start"
  grep -q "starts after $IDLE_SECONDS s without input" "$IDLE_LOG" ||
    fail "the idle copy did not say what it waits on: $(cat "$IDLE_LOG")"
  for row in "${idle_steps[@]}"; do
    read -r name action expected <<<"$row"
    echo "--- $name"
    if [ -n "${IDLE_SKIP:-}" ] && [[ " $IDLE_SKIP " == *" $action "* ]]; then
      echo "(not on this desktop: ${IDLE_SKIP_WHY:-}) "
      continue
    fi
    show=$(show_pid)
    case $action in
      none) ;;
      key) idle_key ;;
      input-each-second) ;;
      inhibit) idle_inhibit_on ;;
      release) idle_inhibit_off ;;
      sigterm)
        wait_until 20 show_running || fail "$name: no show to end"
        show=$(show_pid)
        kill -TERM "$IDLE_PID" ;;
      lose-display)
        # Input first: a copy that finds the session idle that long
        # already starts a show at once, and this step is about the copy.
        idle_motion
        start_idle_copy
        sleep 1
        alive "$IDLE_PID" || fail "$name: the idle copy did not start again: $(cat "$IDLE_LOG")"
        idle_lose_display ;;
    esac
    case $expected in
      show)
        if ! wait_until 20 idle_shows_show; then
          fail "$name: the screen never matched the renderer's frame: $(idle_screen_differences)"
          keep "$work/shot.png" "failed-$name.png"
        else
          keep "$work/shot.png" "$name.png"
        fi
        show_running || fail "$name: no show runs as a child of the idle copy"
        [ "$(running_flag)" = 1 ] || fail "$name: IS_RUNNING is not 1 while the show runs" ;;
      ended)
        [ -n "$show" ] || fail "$name: no show ran before the key"
        wait_until 5 no_show || fail "$name: the show did not end"
        [ "$(running_flag)" = 0 ] || fail "$name: IS_RUNNING is not 0 after the show"
        alive "$IDLE_PID" || fail "$name: the idle copy ended with the show: $(cat "$IDLE_LOG")" ;;
      stays-off)
        local each=
        [ "$action" != input-each-second ] || each=idle_motion
        stays_off $((IDLE_SECONDS * 2 + 1)) $each || fail "$name: a show started"
        wait_until 5 no_show || true ;;
      both-gone)
        wait_until 2 gone "$IDLE_PID" || fail "$name: the idle copy outlived SIGTERM by 2 s"
        [ -z "$show" ] || wait_until 2 gone "$show" || fail "$name: the show outlived SIGTERM by 2 s"
        wait_until 5 gone "$IDLE_PID" || kill -KILL "$IDLE_PID"
        rc=$(exit_code_of "$IDLE_PID")
        [ "$rc" = 0 ] || fail "$name: the idle copy ended with $rc: $(cat "$IDLE_LOG")"
        [ "$(running_flag)" = 0 ] || fail "$name: IS_RUNNING is not 0 after SIGTERM" ;;
      copy-lost)
        wait_until 5 gone "$IDLE_PID" || fail "$name: the idle copy went on without its display"
        rc=$(exit_code_of "$IDLE_PID")
        [ "$rc" = 1 ] || fail "$name: ended with $rc, not 1"
        grep -q "^ravelmoor: lost " "$IDLE_LOG" || fail "$name: no line said so: $(cat "$IDLE_LOG")" ;;
    esac
  done
}
