#!/usr/bin/env bash
# Installs what Ravelmoor needs on Debian 12, in two groups:
#   scripts/setup-debian.sh run    to build the program and run the show
#   scripts/setup-debian.sh test   that, and everything the tests and
#                                  benchmarks use (the default)
# Safe to run again: only missing packages are installed. Works as root or
# through sudo, and waits for another apt or dpkg that holds the lock.
set -euo pipefail

run_packages=(
  # build
  cmake ninja-build g++ pkg-config
  # the Linux program: window, dialogs, text, music, previews
  qt6-base-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libsdl2-dev libsdl2-mixer-dev libfluidsynth-dev libwebp-dev
  # the full-screen show on Wayland: the client library and the protocols
  libwayland-dev wayland-protocols
  # the idle copy: the session bus (sd-bus) and the X server's idle counter
  libsystemd-dev libxcb-sync-dev
  # the caption's and dialogs' fonts, and the sound font MIDI music plays with
  fonts-liberation fonts-dejavu-core timgm6mb-soundfont
  # scripts/run asks whether the X display answers
  x11-utils
)
test_packages=(
  # tests and benchmarks
  libgtest-dev libbenchmark-dev libpixman-1-dev clang strace valgrind
  # the picture generator, whose output the tests compare with assets/
  python3 python3-numpy python3-pil
  # checking what is on screen: X11, and Wayland on a headless sway with an
  # idle daemon, screenshots and a virtual keyboard
  xvfb xauth xdotool imagemagick x11-xserver-utils
  sway swayidle grim wtype wayland-utils
  # the same on headless GNOME Shell (with Xwayland for the set-up dialog,
  # and Qt's Wayland platform, which it must not take there) and KWin, each
  # on private D-Bus buses, with weston-terminal as another window and
  # KWin's fake-input protocol
  gnome-shell mutter xwayland qt6-wayland kwin-wayland plasma-wayland-protocols weston
  libglib2.0-bin
  # the Windows build: mingw-w64 with the posix thread model, Wine to test it
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
  # the Windows installer (CPack's NSIS generator) and reading icons out of the .scr
  nsis icoutils
  # the Debian package: CPack's dependency scan, its checks, and the real
  # hosts that run the packaged program: XScreenSaver (and its settings
  # app's preview), MATE's screensaver on its own session bus, xsecurelock
  dpkg-dev file lintian desktop-file-utils libxml2-utils man-db xscreensaver
  mate-screensaver dbus-daemon xsecurelock
  # the music benchmark's sound output: a private PipeWire with a null sink,
  # its session manager and its PulseAudio server
  pipewire-bin pipewire-pulse wireplumber
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

# sudo resets the environment, so the front end's setting goes through env;
# a package manager already at work (an unattended upgrade) is waited for.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
