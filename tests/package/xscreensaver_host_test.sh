#!/usr/bin/env bash
# The packaged program under the real host: Debian's XScreenSaver on Xvfb,
# run as an unprivileged user (it runs no saver as root) with a home of its
# own, whose ~/.xscreensaver lists the packaged XScreenSaver entry. Activated,
# the screen shows the renderer's title frame pixel for pixel; deactivated,
# the saver process is gone.
# Usage: xscreensaver_host_test.sh PATH/TO/ravelmoor_VERSION_amd64.deb RENDERER
source "$(dirname "$0")/../lib/prelude.sh"
source "$ravelmoor_lib/package.sh"
deb=$(realpath "$1")
render=$(realpath "$2")

begin_checks
# XScreenSaver runs no saver as root: as root, the test runs it as nobody,
# which reaches the packaged files and owns its home, nothing more.
if [ "$(id -u)" = 0 ]; then
  user=nobody
  become=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
else
  user=$(id -un)
  become=()
fi
chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
home=$work/home
mkdir -p "$home"
hack=$work/root/usr/libexec/xscreensaver/ravelmoor
cat >"$home/.xscreensaver" <<RC
timeout: 1:00:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
mode: one
selected: 0
programs: $hack --root \\n
RC
chown -R "$user:" "$home"

as_user() {
  "${become[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 SDL_AUDIODRIVER=dummy "$@"
}
saver_pids() { saver_pids_of "$user" "$home"; }
saver_running() { [ -n "$(saver_pids)" ]; }
no_saver() { [ -z "$(saver_pids)" ]; }
daemon_ready() { as_user xscreensaver-command -time >/dev/null 2>&1; }

start_xvfb 1024x768
title_reference

# A daemon that cannot connect ends at once, so such a start is tried
# again. Each start has a moment to connect before anything polls.
ready_or_gone() { daemon_ready || gone "$daemon"; }
for attempt in 1 2 3; do
  as_user xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
  daemon=$!
  pids+=("$daemon")
  sleep 1
  wait_until 20 ready_or_gone || true
  daemon_ready && break
  echo "xscreensaver ended at its start: $(grep -v '^\s*$' "$work/xscreensaver.log" | tail -1)"
done
daemon_ready || {
  fail "xscreensaver did not start (daemon $(alive "$daemon" && echo running || echo gone))"
  cat "$work/xscreensaver.log"
}

echo "--- activate: the packaged saver shows the title"
as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
wait_until 15 saver_running || fail "xscreensaver started no ravelmoor: $(tail -5 "$work/xscreensaver.log")"
sleep 1  # the saver connects to the display before the screenshots do
wait_until 10 title_matches || {
  fail "the screen never showed the title and background of the renderer's frame"
  title_differences
  tail -5 "$work/xscreensaver.log"
}
keep "$work/shot.png" xscreensaver-host.png

echo "--- deactivate: the saver is gone"
as_user xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
wait_until 5 no_saver || fail "ravelmoor still runs after -deactivate: $(saver_pids)"

as_user xscreensaver-command -exit >/dev/null 2>&1 || true
finish_checks "XScreenSaver host"
