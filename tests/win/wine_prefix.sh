#!/usr/bin/env bash
# The Windows tests' Wine prefix, as a CTest fixture:
#   wine_prefix.sh start   makes $WINEPREFIX unless this build made it, and
#                          starts one Wine server that stays for every test
#   wine_prefix.sh stop    ends that server
# To have a new prefix made, delete the folder (scripts/test does, each run).
set -euo pipefail
source "$(dirname "$0")/../lib/wine.sh"
case ${1:-} in
  start)
    started=$SECONDS
    wine_prefix
    # The server the test discovery started ends once idle; a server kept
    # from an earlier run that was cut short is ended instead.
    timeout 120 wineserver -w || stop_wineserver
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1 || {
      echo "could not start a Wine server that stays, in $WINEPREFIX" >&2
      exit 1
    }
    echo "Wine prefix $WINEPREFIX ready in $((SECONDS - started)) s"
    ;;
  stop)
    timeout 60 wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop" >&2
    exit 2
    ;;
esac
