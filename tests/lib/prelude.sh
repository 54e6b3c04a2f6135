# shellcheck shell=bash
# The start of every shell test: source it first thing,
#   source "$(dirname "$0")/../lib/prelude.sh"
# then call begin_checks. It gives
# - strict mode, and a FAIL line naming the command and the line for any
#   command that fails where nothing tests it, before the script stops;
# - fail and check, which count failures without stopping, and
#   finish_checks, which prints them all again and sets the exit code;
# - a scratch folder $work and the test's evidence folder $artifacts
#   (RAVELMOOR_TEST_ARTIFACTS, which CTest sets to
#   build/test-artifacts/<test>; by hand build/test-artifacts/<script>).
#   Screenshots kept with `keep` stay there always; after a failure the
#   whole scratch folder, the settings file ($ini) and a screenshot of the
#   display at each failure stay there too. After a clean run the scratch
#   folder is removed;
# - at_exit, for clean-ups that must run however the script ends: those,
#   background programs in $pids and the display are ended in that order;
# - the small waiting and process helpers every test uses.
# The display, picture, sound and Wine helpers are in the files beside
# this one; prelude.sh loads the display and picture ones.

set -Eeuo pipefail

ravelmoor_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$ravelmoor_lib/../.." && pwd)
test_name=$(basename "$0" .sh)

failures=0
failure_lines=()
pids=()
exit_hooks=()
checks_finished=
work=
artifacts=

# A command that fails where the script does not test it: say which one
# and where, as a FAIL line, before strict mode ends the script. Command
# substitutions and background subshells report through their caller.
prelude_on_error() {
  local rc=$?
  [ "$BASH_SUBSHELL" = 0 ] || return 0
  local command=$BASH_COMMAND where i
  where="${BASH_SOURCE[1]#"$repo"/}:${BASH_LINENO[0]}"
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    where+=" in ${FUNCNAME[$i]}, called from ${BASH_SOURCE[$((i + 1))]#"$repo"/}:${BASH_LINENO[$i]}"
  done
  fail "unexpected: '$command' ended with $rc at $where"
}
trap prelude_on_error ERR

# begin_checks: the scratch folder, the evidence folder and the clean-up
# at exit. Settings go to a folder of the scratch ($ini is the file).
begin_checks() {
  artifacts=${RAVELMOOR_TEST_ARTIFACTS:-$repo/build/test-artifacts/$test_name}
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  work=$(mktemp -d)
  trap prelude_on_exit EXIT
  export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  ini=$XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI
}

# at_exit COMMAND...: run at exit, the last added first.
at_exit() { exit_hooks+=("$(printf '%q ' "$@")"); }

prelude_on_exit() {
  local rc=$? i p
  trap - ERR
  set +e
  if [ -z "$checks_finished" ] && [ "$rc" != 0 ] && [ "$failures" = 0 ]; then
    fail "the script ended early with $rc"
  fi
  # The evidence first, before the clean-ups take away what they made.
  if [ "$rc" != 0 ] || [ "$failures" -gt 0 ]; then
    keep_evidence
    [ "$rc" != 0 ] || rc=1
  fi
  for ((i = ${#exit_hooks[@]} - 1; i >= 0; i--)); do eval "${exit_hooks[$i]}"; done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  stop_display 2>/dev/null
  [ -z "$work" ] || rm -rf "$work"
  [ -z "$artifacts" ] || rmdir "$artifacts" 2>/dev/null
  exit "$rc"
}

# The scratch folder and the settings file, for a look after a failure.
# Sockets cannot be copied and are left out.
keep_evidence() {
  mkdir -p "$artifacts/scratch"
  [ -z "$work" ] || cp -a "$work/." "$artifacts/scratch/" 2>/dev/null
  [ -z "${ini:-}" ] || [ ! -f "$ini" ] || cp "$ini" "$artifacts/settings.ini"
  printf '%s\n' "${failure_lines[@]}" >"$artifacts/failures.txt"
  echo "evidence kept in ${artifacts#"$repo"/}"
}

# keep FILE [NAME]: a screenshot or log kept with the test's evidence,
# whatever the outcome.
keep() { cp "$1" "$artifacts/${2:-$(basename "$1")}" 2>/dev/null || true; }

# fail MESSAGE: one failed check; the script goes on. The display as it is
# now is kept beside the other evidence.
fail() {
  failures=$((failures + 1))
  failure_lines+=("$*")
  echo "FAIL: $*"
  [ -z "$artifacts" ] || display_snapshot "$artifacts/fail-$failures.png" 2>/dev/null || true
}
# check MESSAGE COMMAND...: fails with MESSAGE unless COMMAND succeeds.
check() {
  local message=$1
  shift
  "$@" || fail "$message"
}

# finish_checks WHAT: every failure again, and the exit code.
finish_checks() {
  checks_finished=1
  if [ "$failures" -gt 0 ]; then
    echo "$failures $1 check(s) failed:"
    printf '  FAIL: %s\n' "${failure_lines[@]}"
    exit 1
  fi
  echo "all $1 checks passed"
  exit 0
}

alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
exit_code_of() { local rc=0; wait "$1" || rc=$?; echo "$rc"; }  # of a background PID that has ended

# as_nobody COMMAND...: runs the command as the user nobody, as another
# user who shares the machine. Fails when no other user can be had (not
# root, and sudo does not allow it).
as_nobody() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"
  elif sudo -n -u nobody true 2>/dev/null; then
    sudo -n -u nobody "$@"
  else
    return 1
  fi
}

# forget_music_turns_at_exit: call after start_xvfb in a test that plays
# music in host windows. Their copies meet in the user's session folder,
# /run/user/UID, where the login manager made one, and leave a lock file
# for the display there; it goes at exit, and nothing else there does.
forget_music_turns_at_exit() {
  local folder=/run/user/$(id -u)
  [ -d "$folder" ] && [ ! -L "$folder" ] || return 0
  at_exit sh -c 'rm -f "$1"/ravelmoor-music-*-display-"$2".lock' sh "$folder" "${DISPLAY#:}"
}

# now_ms: the wall clock in milliseconds.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

# wait_until SECONDS COMMAND...: polls the command until it succeeds, for
# the whole time asked (counted from now to the millisecond: $SECONDS
# counts whole seconds, so a limit of one could have lasted no time).
wait_until() {
  local end=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# settle_after_start: call right after starting the program in the
# background, with $ini set. It waits until the program has set its running
# flag, which it does just before it opens the display, and then a little
# longer, so that the program's windows are up before the test looks.
settle_after_start() {
  flag_set() { grep -q '^IS_RUNNING=1' "$ini" 2>/dev/null; }
  wait_until 20 flag_set || true
  sleep 0.5
}

# tone_wav PATH SECONDS: a loud tone, 22050 samples a second, 16-bit mono:
# music for the tests that listen for it.
tone_wav() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import array, math, sys, wave
samples = array.array("h", (int(20000 * math.sin(i / 10)) for i in range(int(22050 * float(sys.argv[2])))))
if sys.byteorder != "little":
    samples.byteswap()
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(samples.tobytes())
PY
}

# shellcheck source=tests/lib/display.sh
source "$ravelmoor_lib/display.sh"
