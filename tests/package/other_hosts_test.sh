#!/usr/bin/env bash
# The packaged program under the other hosts a Linux user runs, as their
# users run them, on Debian's own packages:
# - MATE's screensaver lists the package's .desktop entry and, activated,
#   starts `ravelmoor --root` in its window with the filtered environment
#   it gives every saver (no XDG_RUNTIME_DIR, no XDG_CONFIG_HOME): the screen
#   shows the renderer's title frame pixel for pixel, the saver says nothing
#   (mate-screensaver logs every line a saver writes), deactivated it is gone.
# - xsecurelock runs the package's module on two monitors, one copy each:
#   both show the title, exactly one plays the set-up dialog's music, the
#   host logs nothing (it logs window-manager requests it did not expect),
#   and unlocking ends both.
# Usage: other_hosts_test.sh PATH/TO/ravelmoor_VERSION_amd64.deb RENDERER
source "$(dirname "$0")/../lib/prelude.sh"
source "$ravelmoor_lib/package.sh"
deb=$(realpath "$1")
render=$(realpath "$2")

begin_checks
# Both hosts run their savers as the user; as root the test is nobody, who
# reaches the packaged files and owns its home, nothing more.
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
mkdir -p "$home/.config/ravelmoor"
# Half a second of a loud tone, the set-up dialog's music.
tone_wav "$work/tone.wav" 0.5
# Where a user without XDG_CONFIG_HOME keeps the settings, which is where
# every host's copies look.
settings() {  # settings PLAY
  printf '[GRAPHICS]\nSPEED=10\n[MUSIC]\nPLAY=%s\nFILE=%s\n' "$1" "$work/tone.wav" \
    >"$home/.config/ravelmoor/RAVELMOOR.INI"
}
settings 1
chmod -R a+rX "$work/root" "$work/tone.wav"
chown -R "$user:" "$home"
saver_pids() { saver_pids_of "$user" "$home"; }
no_saver() { [ -z "$(saver_pids)" ]; }
savers() { [ "$(saver_pids | wc -l)" = "$1" ]; }

echo "=== MATE's screensaver"
# mate-screensaver runs savers only from its own folders and XScreenSaver's
# (/usr/libexec/xscreensaver), where the package puts its link; private
# mounts show it the extracted package's link there, and the extracted
# package's files over any this machine has installed.
if package_mounts_work; then
  # MATE passes its savers no SDL_AUDIODRIVER, so a copy with music would
  # reach for a sound card this machine may not have, whose library then
  # complains on stderr: the music is xsecurelock's part below.
  settings 0
  mkdir -p "$work/hacks"
  ln -s "$work/root/usr/bin/ravelmoor" "$work/hacks/ravelmoor"
  start_xvfb 1024x768
  title_reference
  # The session's own environment, XDG_CONFIG_HOME among it, which the
  # saver will not get.
  mate_env=(HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_CURRENT_DESKTOP=MATE
            XDG_DATA_DIRS="$work/root/usr/share:/usr/share" GSETTINGS_BACKEND=keyfile
            XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime")
  as_mate_user() { "${become[@]}" env -i "${mate_env[@]}" "$@"; }
  chown "$user:" "$work/runtime"
  as_mate_user gsettings set org.mate.screensaver themes "['screensavers-ravelmoor']"
  as_mate_user gsettings set org.mate.screensaver mode single
  as_mate_user gsettings set org.mate.screensaver lock-enabled false
  cat >"$work/mate-session.sh" <<'SH'
mate-screensaver --no-daemon --debug >"$1/mate.log" 2>&1 &
for _ in $(seq 50); do mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.2; done
mate-screensaver-command --activate
while [ ! -e "$1/deactivate" ]; do sleep 0.2; done
mate-screensaver-command --deactivate
while [ ! -e "$1/exit" ]; do sleep 0.2; done
mate-screensaver-command --exit
SH
  chmod 777 "$work"
  with_package_mounts "$work/root" "$work/hacks" /usr/libexec/xscreensaver -- \
    "${become[@]}" env -i "${mate_env[@]}" dbus-run-session -- sh "$work/mate-session.sh" "$work" \
    >"$work/mate-session.log" 2>&1 &
  session=$!
  pids+=("$session")
  wait_until 20 savers 1 || fail "MATE started no ravelmoor: $(grep -i 'command\|job' "$work/mate.log" | tail -3)"
  sleep 1  # the saver connects to the display before the screenshots do
  wait_until 15 title_matches || fail "under MATE the screen never showed the renderer's title frame"
  keep "$work/shot.png" mate-screensaver.png
  pid=$(saver_pids)
  environment=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null || true)
  grep -q '^XSCREENSAVER_WINDOW=' <<<"$environment" || fail "MATE gave no XSCREENSAVER_WINDOW"
  ! grep -q '^XDG_RUNTIME_DIR=\|^XDG_CONFIG_HOME=' <<<"$environment" ||
    echo "note: this mate-screensaver passes XDG_RUNTIME_DIR or XDG_CONFIG_HOME on"
  touch "$work/deactivate"
  wait_until 10 no_saver || fail "ravelmoor still runs after MATE's deactivation: $(saver_pids)"
  touch "$work/exit"
  wait_until 10 gone "$session" || kill "$session" 2>/dev/null || true
  said=$(grep 'command output' "$work/mate.log" || true)
  [ -z "$said" ] || fail "under MATE the saver said: $(head -c 300 <<<"$said")"
  stop_xvfb
  settings 1
else
  echo "SKIP: MATE needs root for a private mount of /usr/libexec/xscreensaver (the package is not installed)"
fi

echo "=== xsecurelock, two monitors"
start_xvfb 2048x768
xrandr --setmonitor left 1024/271x768/203+0+0 screen >/dev/null
xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null
title_reference
# The package's module as xsecurelock names it, each copy with a sound
# file of its own from SDL's disk driver.
cat >"$work/module" <<SH
#!/bin/sh
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio-\$\$.raw
exec "$work/root/usr/libexec/xsecurelock/saver_ravelmoor"
SH
chmod 755 "$work/module"
"${become[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH="$work/root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  XSECURELOCK_SAVER="$work/module" xsecurelock >"$work/xsecurelock.log" 2>&1 &
lock=$!
pids+=("$lock")
wait_until 20 savers 2 || fail "xsecurelock started $(saver_pids | wc -l) copies, not one per monitor"
sleep 1
seen_left= seen_right=
titles_seen() {
  [ -n "$seen_left" ] || ! title_matches || seen_left=yes
  [ -n "$seen_right" ] || ! SHOW_LEFT=1024 title_matches || seen_right=yes
  [ -n "$seen_left" ] && [ -n "$seen_right" ]
}
wait_until 20 titles_seen || fail "xsecurelock's monitors did not both show the title (left ${seen_left:-no}, right ${seen_right:-no})"
keep "$work/shot.png" xsecurelock.png
audible() { [ -s "$1" ] && [ -n "$(tr -d '\0' <"$1" | head -c 1)" ]; }
playing() {
  local n=0 f
  for f in "$work"/audio-*.raw; do [ -e "$f" ] && audible "$f" && n=$((n + 1)); done
  echo "$n"
}
players() { [ "$(playing)" = "$1" ]; }
wait_until 10 players 1 || true
sleep 1
[ "$(playing)" = 1 ] || fail "$(playing) of xsecurelock's two copies play the music, not one"
opened=$(find "$work" -maxdepth 1 -name 'audio-*.raw' | wc -l)
[ "$opened" = 1 ] || fail "$opened copies opened the sound device, not one"
kill -TERM "$lock"
wait_until 10 no_saver || fail "ravelmoor still runs after xsecurelock ended: $(saver_pids)"
# SDL's disk driver announces itself; nothing else may be said.
logged=$(grep -v 'SDL disk i/o audio driver\|Writing to file' "$work/xsecurelock.log" || true)
[ -z "$logged" ] || fail "xsecurelock logged: $(head -c 400 <<<"$logged")"

finish_checks "MATE and xsecurelock host"
