# start_own_xvfb WIDTHxHEIGHT [XVFB-OPTION...]: like start_xvfb, but Xvfb itself picks a free
# display and says which once it listens, so a test never lands on a
# display another test started at the same moment (checking for a free
# number first and then starting a server there is a race between tests
# running side by side). Source after xvfb_session.sh; stop_xvfb ends it.
start_own_xvfb() {
  local said
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp "${@:2}" 3>"$said" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$said" ] && alive "$XVFB_PID"; then
      export DISPLAY=":$(tr -dc 0-9 <"$said")"
      rm -f "$said"
      return 0
    fi
    sleep 0.1
  done
  rm -f "$said"
  echo "could not start Xvfb" >&2
  return 1
}
