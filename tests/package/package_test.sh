#!/usr/bin/env bash
# The Debian package as the hosts and Debian's tools see it: every file
# where its host looks for it, lintian without errors, both menu entries
# valid, the XScreenSaver settings parseable, the man page rendered.
# Usage: package_test.sh PATH/TO/ravelmoor_VERSION_amd64.deb
source "$(dirname "$0")/../lib/prelude.sh"
deb=$(realpath "$1")
begin_checks

root=$work/root
dpkg-deb -x "$deb" "$root"

echo "--- name, size and contents"
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "ravelmoor_${version}_amd64.deb" ] || fail "file name $(basename "$deb") for version $version"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -c "$deb" | awk '{ print $1, $3, $6, $7, $8 }'
for path in \
  usr/bin/ravelmoor \
  usr/libexec/xscreensaver/ravelmoor \
  usr/share/xscreensaver/config/ravelmoor.xml \
  usr/share/applications/screensavers/ravelmoor.desktop \
  usr/share/applications/ravelmoor.desktop \
  usr/share/man/man1/ravelmoor.1.gz \
  usr/share/doc/ravelmoor/copyright \
  usr/share/doc/ravelmoor/changelog.gz \
  usr/libexec/xsecurelock/saver_ravelmoor \
  usr/libexec/ravelmoor/ravelmoor-idle \
  usr/lib/systemd/user/ravelmoor-idle@.service \
  usr/share/ravelmoor/ravelmoor-idle.desktop; do
  [ -e "$root/$path" ] || fail "/$path is missing"
done
[ -L "$root/usr/libexec/xscreensaver/ravelmoor" ] &&
  [ "$(realpath "$root/usr/libexec/xscreensaver/ravelmoor")" = "$root/usr/bin/ravelmoor" ] ||
  fail "the XScreenSaver entry is no link to /usr/bin/ravelmoor"
[ "$("$root/usr/bin/ravelmoor" --version)" = "ravelmoor $version" ] ||
  fail "the packaged binary does not say its version $version"

echo "--- the idle copy"
# Found from the program's own folder; its first line is its own.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ravelmoor" --idle 3 >"$work/idle.txt" 2>&1 || rc=$?
[ "$rc" = 1 ] && grep -q "no display found" "$work/idle.txt" ||
  fail "the packaged program did not hand --idle to its idle copy ($rc): $(cat "$work/idle.txt")"
# What waits all session long holds no toolkit and no audio.
ldd "$root/usr/libexec/ravelmoor/ravelmoor-idle" >"$work/idle-libraries.txt"
! grep -Eq 'libQt|libSDL|libfluidsynth' "$work/idle-libraries.txt" ||
  fail "the idle copy links $(grep -Eo 'lib(Qt|SDL|fluidsynth)[^ ]*' "$work/idle-libraries.txt" | head -3 | tr '\n' ' ')"
# Turned on by each user, never by installing: no autostart entry for all.
[ ! -e "$root/etc/xdg/autostart" ] || fail "the package starts something for every user at log-in"
unit=$root/usr/lib/systemd/user/ravelmoor-idle@.service
unit_key() { sed -n "s/^$1=//p" "$unit"; }
[ "$(unit_key ExecStart)" = "ravelmoor --idle %i" ] || fail "the unit runs '$(unit_key ExecStart)'"
[ "$(unit_key WantedBy)" = graphical-session.target ] && [ "$(unit_key PartOf)" = graphical-session.target ] ||
  fail "the unit is not bound to the graphical session"
autostart=$root/usr/share/ravelmoor/ravelmoor-idle.desktop
desktop-file-validate "$autostart" >"$work/validate.txt" 2>&1 ||
  fail "desktop-file-validate refuses the autostart entry: $(cat "$work/validate.txt")"
[ "$(sed -n 's/^Exec=//p' "$autostart")" = "ravelmoor --idle 600" ] || fail "the autostart entry does not run ravelmoor --idle 600"

echo "--- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# Computed from the binary: each library it links names its package.
for library in libqt6widgets6 libqt6gui6 libsdl2-mixer-2.0-0 libfluidsynth3 libxcb1 libxcb-sync1 libsystemd0 libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library"
done
dpkg-deb -f "$deb" Recommends | grep -q '\btimgm6mb-soundfont\b' || fail "the General MIDI sound font is not recommended"

echo "--- icons from the show's artwork, one per hicolor size"
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/ravelmoor.png
  [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x$size" ] || fail "no ${size}x$size PNG icon"
done
/usr/bin/python3 "$repo/packaging/linux/make_icons.py" --out "$work/icons"
for icon in "$repo"/packaging/linux/icons/*.png; do
  cmp -s "$icon" "$work/icons/$(basename "$icon")" || fail "$(basename "$icon") differs from what make_icons.py makes"
done

echo "--- lintian"
lintian --display-info --pedantic --fail-on error "$deb" 2>/dev/null >"$work/lintian.txt" || fail "lintian reports errors"
cat "$work/lintian.txt"
! grep -q '^E:' "$work/lintian.txt" || fail "lintian: $(grep '^E:' "$work/lintian.txt" | head -3)"

echo "--- menu entries"
saver_entry=$root/usr/share/applications/screensavers/ravelmoor.desktop
setup_entry=$root/usr/share/applications/ravelmoor.desktop
for entry in "$saver_entry" "$setup_entry"; do
  desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 || fail "desktop-file-validate refuses $entry: $(cat "$work/validate.txt")"
done
key() { sed -n "s/^$2=//p" "$1"; }
[ "$(key "$saver_entry" Exec)" = "ravelmoor --root" ] || fail "the saver entry does not run ravelmoor --root"
grep -qx 'Categories=\(.*;\)\?Screensaver;.*' "$saver_entry" || fail "the saver entry is not in the Screensaver category"
# MATE's screen saver lists it; Debian 12 has no other that reads the folder.
[ "$(key "$saver_entry" OnlyShowIn)" = "MATE;" ] || fail "the saver entry is not for MATE alone"
[ "$(key "$setup_entry" Exec)" = "ravelmoor /c" ] || fail "the menu entry does not open the set-up dialog"
[ -e "$root/usr/share/icons/hicolor/48x48/apps/$(key "$setup_entry" Icon).png" ] || fail "the menu entry's icon is not in the package"

echo "--- XScreenSaver settings"
xml=$root/usr/share/xscreensaver/config/ravelmoor.xml
xmllint --noout "$xml" || fail "ravelmoor.xml does not parse"
attr() { xmllint --xpath "string($1)" "$xml"; }
[ "$(attr /screensaver/@name)" = ravelmoor ] || fail "the saver is not named after its program"
[ "$(attr /screensaver/command/@arg)" = --root ] || fail "the command does not draw into the host's window"
[ "$(attr "/screensaver/number[@id='speed']/@arg")" = "--speed %" ] || fail "no --speed slider"
for bound in low=1 high=25 default=10; do
  [ "$(attr "/screensaver/number[@id='speed']/@${bound%=*}")" = "${bound#*=}" ] || fail "the slider's $bound is not so"
done
# The music box follows the set-up dialog when ticked (as it is at first)
# and silences the saver when not: it never plays a file nobody chose.
[ "$(attr "/screensaver/boolean[@id='music']/@arg-unset")" = --no-music ] &&
  [ -z "$(attr "/screensaver/boolean[@id='music']/@arg-set")" ] ||
  fail "the music box is not ticked at first with --no-music when unticked"
# XScreenSaver's settings show the description's last line centred as its
# credits and the year from it in the frame's title, as for its own savers.
description=$(attr /screensaver/_description)
credits=$(printf '%s\n' "$description" | sed '/^[[:space:]]*$/d' | tail -n 1 | sed 's/^[[:space:]]*//')
grep -Eq '^Written by .+; (19|20)[0-9]{2}\.$' <<<"$credits" ||
  fail "the description does not end with its credits and year: '$credits'"
[ "$(printf '%s\n' "$description" | sed -n '/^[[:space:]]*$/=' | wc -l)" -ge 2 ] ||
  fail "the credits are no paragraph of their own"

echo "--- man page"
MANWIDTH=200 man --warnings -l "$root/usr/share/man/man1/ravelmoor.1.gz" 2>"$work/man-warnings.txt" | col -b | tr -s " \t" "  " >"$work/man.txt"
[ ! -s "$work/man-warnings.txt" ] || fail "man warns: $(head -3 "$work/man-warnings.txt")"
for text in 'ravelmoor - a slide-show screen saver' '-window-id ID' '--speed N' '--music' '--no-music' \
            'RAVELMOOR.INI' 'XSCREENSAVER_WINDOW' 'XDG_CONFIG_HOME' 'saver_ravelmoor' 'EXIT STATUS' \
            '--idle [SECONDS]' 'ravelmoor-idle@600.service' 'Screen Blank'; do
  grep -qF -- "$text" "$work/man.txt" || fail "the man page lacks '$text'"
done

finish_checks package
