#!/usr/bin/env bash
# The README's two commands ask apt for what they need and no more:
# scripts/run, on a machine with nothing installed, asks for the build and
# the show alone, none of the test lab; scripts/setup-debian.sh test asks
# for that and the test lab. Through sudo, apt still gets its
# non-interactive front end (sudo resets the environment) and waits for a
# held lock. apt-get, dpkg-query, sudo, cmake and the renderer are stubs
# that write down what they were asked.
source "$(dirname "$0")/../lib/prelude.sh"
begin_checks

stubs=$work/stubs
copy=$work/repo
asked=$work/apt.log
mkdir -p "$stubs" "$copy/scripts" "$copy/build"
cp "$repo/scripts/run" "$repo/scripts/setup-debian.sh" "$copy/scripts/"

stub() {  # stub NAME BODY: an executable NAME on the stubs' PATH
  printf '#!/bin/sh\n%s\n' "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
# Nothing is installed, unless $INSTALLED names a file listing what is.
stub dpkg-query '[ -n "$INSTALLED" ] && grep -qx "$3" "$INSTALLED" && echo "install ok installed"; exit 0'
stub apt-get 'echo "frontend=$DEBIAN_FRONTEND args=$*" >>"$APT_LOG"'
stub id '[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"'
# As sudo does: the caller's environment is not passed on.
stub sudo 'exec env -i PATH="$PATH" APT_LOG="$APT_LOG" INSTALLED="$INSTALLED" "$@"'
stub cmake 'exit 0'
stub xdpyinfo 'exit 1'
printf '#!/bin/sh\necho "$*" >"%s"\n' "$work/render.log" >"$copy/build/ravelmoor-render"
chmod +x "$copy/build/ravelmoor-render"

stubbed() {
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$stubs:/usr/bin:/bin" APT_LOG="$asked" \
    INSTALLED="${INSTALLED:-}" DEBIAN_FRONTEND= "$@"
}
installed_packages() { sed -n 's/.* install -y -q --no-install-recommends //p' "$asked" | tr ' ' '\n'; }
asks_for() { installed_packages | grep -qx "$1"; }

# Packages of the test lab only: the show neither builds nor runs with any.
test_lab=(libgtest-dev libbenchmark-dev clang xvfb xdotool imagemagick sway wtype wine wine64
          g++-mingw-w64-x86-64-posix nsis lintian xscreensaver mate-screensaver xsecurelock)
# What the show cannot build or run without.
show_needs=(cmake g++ qt6-base-dev libsdl2-mixer-dev libwayland-dev fonts-liberation)

echo "--- scripts/run on a machine with nothing installed"
stubbed "$copy/scripts/run" >"$work/run.log" 2>&1 || fail "scripts/run failed: $(tail -3 "$work/run.log")"
grep -q "update" "$asked" || fail "apt-get update was not run"
for p in "${test_lab[@]}"; do
  ! asks_for "$p" || fail "scripts/run asks for the test package $p"
done
for p in "${show_needs[@]}"; do
  asks_for "$p" || fail "scripts/run does not ask for $p, which the show needs"
done
while read -r line; do
  case $line in
    frontend=noninteractive\ *) ;;
    *) fail "apt-get ran without DEBIAN_FRONTEND=noninteractive: $line" ;;
  esac
  case $line in
    *"-o DPkg::Lock::Timeout="[1-9]*) ;;
    *) fail "apt-get does not wait for a held lock: $line" ;;
  esac
done <"$asked"
grep -q -- "--preview out/preview.webp" "$work/render.log" 2>/dev/null ||
  fail "without a display scripts/run did not render the preview"
installed_packages | sort >"$work/run-packages"

echo "--- scripts/setup-debian.sh test: the run group and the test lab"
: >"$asked"
stubbed "$copy/scripts/setup-debian.sh" test >"$work/test.log" 2>&1 || fail "the test set-up failed"
installed_packages | sort >"$work/test-packages"
[ -z "$(comm -23 "$work/run-packages" "$work/test-packages")" ] ||
  fail "the test group lacks what the run group has: $(comm -23 "$work/run-packages" "$work/test-packages" | xargs)"
for p in "${test_lab[@]}"; do
  asks_for "$p" || fail "the test group does not ask for $p"
done

echo "--- everything installed: apt is not asked at all"
: >"$asked"
INSTALLED=$work/test-packages stubbed "$copy/scripts/setup-debian.sh" test >"$work/again.log" 2>&1 ||
  fail "the set-up failed with everything installed"
[ ! -s "$asked" ] || fail "apt-get ran with everything installed: $(head -1 "$asked")"

echo "--- a group that does not exist"
rc=0
stubbed "$copy/scripts/setup-debian.sh" everything >"$work/bad.log" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "an unknown group ended with $rc, not 2"

finish_checks "set-up group"
