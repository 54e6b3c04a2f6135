#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest, quietly and within a time
# limit, so a hung program or a Wine dialog can never stall the tests.
#   run-under-wine.sh PROGRAM.exe ARGS...
# WINEPREFIX should name a prefix made for the tests (scripts/test makes one
# in the build folder); RAVELMOOR_WINE_TIMEOUT overrides the limit in seconds.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}

# The first program in a prefix starts Wine's server and services, which
# live on and would inherit CTest's output pipes, keeping CTest waiting for
# them. The program writes to files instead, which are passed on after it.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run_once() {
  timeout --kill-after=10 "${RAVELMOOR_WINE_TIMEOUT:-300}" wine "$@" </dev/null >"$out" 2>"$err"
}

run_once "$@"
rc=$?
# Every program run here is a test program that prints before it does
# anything else, so failing with no output at all means Wine never got it
# going (seen now and then while Wine's services start up). That is no
# verdict on the test: try again, and show Wine's own errors if it recurs.
attempt=1
while [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ "$attempt" -lt 3 ]; do
  echo "run-under-wine: $1 exited with $rc before printing anything; starting it again" >&2
  cat "$err" >&2
  sleep 2
  attempt=$((attempt + 1))
  WINEDEBUG=err+all run_once "$@"
  rc=$?
done
cat "$out"
cat "$err" >&2
exit "$rc"
