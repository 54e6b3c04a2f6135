#!/usr/bin/env bash
# The README's XScreenSaver steps on a fresh account, done as a user does
# them in Debian's own xscreensaver-settings (as an unprivileged user: it
# runs no saver as root): the daemon started as the README starts it; the
# settings app writes ~/.xscreensaver only once a setting is changed; the
# README's command adds Ravelmoor to its list; chosen in the list, Ravelmoor's
# preview runs the packaged program with the settings app's own command line,
# which draws the renderer's title frame pixel for pixel in the preview's
# window; with Mode "Only One Screen Saver" the daemon's own activation runs
# Ravelmoor full screen. Where a private mount can show the settings app the
# package's ravelmoor.xml, its page shows the description and the year (a
# screenshot is kept for the eye). Other tests run their programs as the
# same user, so this one's are told apart by their home.
# Usage: xscreensaver_settings_test.sh PATH/TO/ravelmoor_VERSION_amd64.deb RENDERER
source "$(dirname "$0")/../lib/prelude.sh"
source "$ravelmoor_lib/package.sh"
deb=$(realpath "$1")
render=$(realpath "$2")

begin_checks
if [ "$(id -u)" = 0 ]; then
  user=nobody
  become=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
else
  user=$(id -un)
  become=()
fi
chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
chmod -R a+rX "$work/root"
home=$work/home
mkdir -p "$home"
chown -R "$user:" "$home"
# The packaged program on the user's PATH, as installing the package puts it.
user_env=(HOME="$home" DISPLAY= PATH="$work/root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8
          SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime")
chown "$user:" "$work/runtime"
as_user() { "${become[@]}" env -i "${user_env[@]/#DISPLAY=/DISPLAY=$DISPLAY}" "$@"; }
# as_host [SOURCE TARGET]... -- COMMAND...: a program that starts savers,
# which must find the package under test, not one this machine installed.
as_host() {
  local binds=()
  while [ "$1" != -- ]; do
    binds+=("$1" "$2")
    shift 2
  done
  shift
  if [ -n "$mounts" ]; then
    with_package_mounts "$work/root" "${binds[@]}" -- \
      "${become[@]}" env -i "${user_env[@]/#DISPLAY=/DISPLAY=$DISPLAY}" "$@"
  else
    run_in_place "${become[@]}" env -i "${user_env[@]/#DISPLAY=/DISPLAY=$DISPLAY}" "$@"
  fi
}
saver_pids() { saver_pids_of "$user" "$home"; }
no_saver() { [ -z "$(saver_pids)" ]; }
daemon_ready() { as_user xscreensaver-command -time >/dev/null 2>&1; }
settings_shown() { xdotool search --onlyvisible --name '^XScreenSaver' >/dev/null 2>&1; }

mounts=
if package_mounts_work; then
  mounts=1
elif package_installed; then
  echo "SKIP: this machine has Ravelmoor installed, which XScreenSaver would run instead of the package under test (hiding it needs root)"
  finish_checks "XScreenSaver settings"
fi
start_xvfb 1280x1024
echo "--- step 1: the daemon, started as the README starts it"
grep -q '^ *xscreensaver --splash &$' "$repo/README.md" || fail "the README does not start the daemon"
grep -qF 'cp /usr/share/xscreensaver/xscreensaver.desktop ~/.config/autostart/' "$repo/README.md" ||
  fail "the README gives no autostart entry for the daemon"
[ -f /usr/share/xscreensaver/xscreensaver.desktop ] || fail "Debian's xscreensaver has no xscreensaver.desktop"
# A daemon that cannot connect ends at once, so such a start is tried again.
ready_or_gone() { daemon_ready || gone "$daemon"; }
for attempt in 1 2 3; do
  as_host -- xscreensaver --splash >"$work/xscreensaver.log" 2>&1 &
  daemon=$!
  pids+=("$daemon")
  sleep 1
  wait_until 20 ready_or_gone || true
  daemon_ready && break
done
daemon_ready || fail "xscreensaver did not start: $(tail -3 "$work/xscreensaver.log")"

start_settings() {  # start_settings [PRIVATE-CONFIG-FOLDER]
  if [ -n "${1:-}" ]; then
    as_host "$1" /usr/share/xscreensaver/config -- xscreensaver-settings >>"$work/settings.log" 2>&1 &
  else
    as_host -- xscreensaver-settings >>"$work/settings.log" 2>&1 &
  fi
  settings=$!
  pids+=("$settings")
  wait_until 20 settings_shown || fail "xscreensaver-settings showed no window: $(tail -3 "$work/settings.log")"
  sleep 2  # its first preview starts
}

echo "--- step 2: a fresh account has no ~/.xscreensaver until a setting changes"
start_settings
[ ! -e "$home/.xscreensaver" ] || echo "note: this xscreensaver-settings wrote ~/.xscreensaver at its start"
# Blank After, one minute up (its + button, where this settings app puts it
# on a 1280 x 1024 screen).
xdotool mousemove 269 593 click 1
wait_until 10 test -s "$home/.xscreensaver" || fail "changing Blank After wrote no ~/.xscreensaver"
xdotool mousemove 1129 723 click 1  # Close
wait_until 10 gone "$settings" || kill "$settings" 2>/dev/null || true
wait_until 5 no_saver || fail "the settings app's previews outlived it"
grep -q '^programs:' "$home/.xscreensaver" || fail "~/.xscreensaver holds no programs: list"

echo "--- step 3: the README's command adds Ravelmoor to the list"
command=$(grep -o "sed -i '/^programs:/a ravelmoor --root [^']*' ~/.xscreensaver" "$repo/README.md" || true)
[ -n "$command" ] || fail "the README gives no command that adds Ravelmoor to ~/.xscreensaver"
as_user sh -c "$command" || fail "the README's command failed: $command"
grep -q '^ravelmoor --root \\n\\$' "$home/.xscreensaver" ||
  fail "the list does not hold 'ravelmoor --root': $(grep -n -A2 '^programs:' "$home/.xscreensaver")"

echo "--- step 4: chosen in the list, the preview shows the show; Only One Screen Saver"
private=
if [ -n "$mounts" ]; then
  # The stock savers' files with the package's among them, seen by the
  # settings app alone.
  private=$work/config
  mkdir -p "$private"
  # The machine's own ravelmoor.xml, where the package is installed, gives
  # way to the one under test.
  find /usr/share/xscreensaver/config -maxdepth 1 -name '*.xml' ! -name ravelmoor.xml \
    -exec cp -t "$private/" {} +
  cp "$work/root/usr/share/xscreensaver/config/ravelmoor.xml" "$private/"
  chmod -R a+rX "$private"
else
  echo "SKIP: the package's ravelmoor.xml in the settings app (needs root for a private mount)"
fi
start_settings "$private"
xdotool mousemove 150 300 click 1  # the list of savers
sleep 0.5
xdotool type --delay 80 Ravelmoor  # the list finds a name as it is typed
xdotool key Escape
preview_started() { [ -n "$(saver_pids)" ]; }
wait_until 15 preview_started || fail "choosing Ravelmoor started no preview: $(tail -3 "$work/settings.log")"
pid=$(saver_pids | head -1)
mapfile -d '' -t args <"/proc/$pid/cmdline"
echo "    the preview runs: ${args[*]}"
[ "${#args[@]}" = 4 ] && [ "${args[0]}" = ravelmoor ] && [ "${args[1]}" = --root ] &&
  [ "${args[2]}" = --window-id ] || fail "the preview's command line is not 'ravelmoor --root --window-id ID'"
window=${args[3]:-}
geometry=$(xwininfo -id "$window" 2>/dev/null || true)
value() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$geometry"; }
left=$(value 'Absolute upper-left X') top=$(value 'Absolute upper-left Y')
width=$(value '^  Width') height=$(value '^  Height')
echo "    in the window $window, ${width}x$height at $left,$top"
ref=$(reference_frame "${width}x$height")
title_in_preview() {
  screenshot "$work/shot.png"
  show_regions "$width" "$height"
  local ref_bg=$bg_region ref_title=$title_region
  show_regions "$width" "$height" "$left" "$top"
  same_pixels "$work/shot.png" "$bg_region" "$ref" "$ref_bg" &&
    same_pixels "$work/shot.png" "$title_region" "$ref" "$ref_title"
}
wait_until 30 title_in_preview || fail "the preview never showed the renderer's title frame in its window"
keep "$work/shot.png" xscreensaver-settings-preview.png
# Mode, one up from Random Screen Saver (a fresh account's), for the saver
# chosen in the list.
xdotool mousemove 209 116 click 1
sleep 1
xdotool key Up Return
one_mode() { grep -qP '^mode:\s*one$' "$home/.xscreensaver"; }
wait_until 10 one_mode || fail "Mode is not Only One Screen Saver: $(grep '^mode:' "$home/.xscreensaver")"
grep -qP '^selected:\s*0$' "$home/.xscreensaver" ||
  fail "the saver chosen is not Ravelmoor, the list's first: $(grep '^selected:' "$home/.xscreensaver")"
xdotool mousemove 1129 723 click 1  # Close
wait_until 10 gone "$settings" || kill "$settings" 2>/dev/null || true
wait_until 10 no_saver || fail "the preview outlived the settings app: $(saver_pids)"

echo "--- the daemon's activation runs Ravelmoor"
as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
saver_running() { [ -n "$(saver_pids)" ]; }
wait_until 15 saver_running || fail "the activation started no ravelmoor: $(tail -3 "$work/xscreensaver.log")"
pid=$(saver_pids | head -1)
args=()
[ -z "$pid" ] || mapfile -d '' -t args <"/proc/$pid/cmdline"
[ "${args[*]:-}" = "ravelmoor --root" ] || fail "the daemon runs '${args[*]:-}', not 'ravelmoor --root'"
# A fresh account's daemon fades the screen out first.
full=$(reference_frame 1280x1024)
full_screen_title() {
  screenshot "$work/shot.png"
  show_regions 1280 1024
  same_pixels "$work/shot.png" "$bg_region" "$full" "$bg_region" &&
    same_pixels "$work/shot.png" "$title_region" "$full" "$title_region"
}
wait_until 15 full_screen_title || fail "the activated saver never showed the renderer's title frame"
keep "$work/shot.png" xscreensaver-activated.png
as_user xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
wait_until 10 no_saver || fail "ravelmoor still runs after -deactivate: $(saver_pids)"

as_user xscreensaver-command -exit >/dev/null 2>&1 || true
finish_checks "XScreenSaver settings"
