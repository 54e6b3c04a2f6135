#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest, quietly and within a time
# limit, so a hung program or a Wine dialog can never stall the tests.
#   run-under-wine.sh PROGRAM.exe ARGS...
# WINEPREFIX names the prefix made for the tests; without it, the build's
# own (RAVELMOOR_WINEPREFIX in the CMakeCache.txt above the program), made
# here first if need be. RAVELMOOR_WINE_TIMEOUT overrides the limit in
# seconds.
set -uo pipefail
source "$(dirname "$0")/../lib/wine.sh"

if [ -z "${WINEPREFIX:-}" ]; then
  folder=$(cd "$(dirname "$1")" && pwd)
  while [ "$folder" != / ] && [ ! -f "$folder/CMakeCache.txt" ]; do folder=$(dirname "$folder"); done
  WINEPREFIX=$(sed -n 's/^RAVELMOOR_WINEPREFIX:PATH=//p' "$folder/CMakeCache.txt" 2>/dev/null)
  export WINEPREFIX=${WINEPREFIX:-$folder/wineprefix}
fi
wine_prefix || exit 1

# The first program in a prefix starts Wine's server and services, which
# live on and would inherit CTest's output pipes, keeping CTest waiting for
# them. The program writes to files instead, which are passed on after it.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Every program run here is a test program that prints before it does
# anything else, so failing with no output at all means Wine never got it
# going: Wine's own errors are shown, and it is started again.
attempt=0
run_once() {
  local rc=0
  attempt=$((attempt + 1))
  [ "$attempt" = 1 ] || export WINEDEBUG=err+all
  timeout --kill-after=10 "${RAVELMOOR_WINE_TIMEOUT:-300}" wine "$@" </dev/null >"$out" 2>"$err" || rc=$?
  if [ "$rc" != 0 ] && [ ! -s "$out" ]; then
    cat "$err" >&2
    return "$wine_never_ran"
  fi
  return "$rc"
}
rc=0
wine_attempts "$(basename "$1")" run_once "$@" || rc=$?
cat "$out"
cat "$err" >&2
exit "$rc"
