# shellcheck shell=bash
# The package tests' hosts run the extracted package under test, whatever
# this machine has installed: a host looks the program up by name, in its
# own folders first, and would find an installed Ravelmoor before the
# package the test built. Source it after prelude.sh.

# package_mounts_work: whether private mounts can be made (as root, in a
# kernel and container that let us).
package_mounts_work() { [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; }

# package_installed: whether this machine has a Ravelmoor of its own that
# a host could start instead of the package under test.
package_installed() { [ -e /usr/bin/ravelmoor ] || [ -e /usr/libexec/xscreensaver/ravelmoor ]; }

# run_in_place COMMAND...: runs COMMAND; in a subshell, such as a function
# started with &, the subshell becomes COMMAND, so that $! is its PID and
# killing $! kills it.
run_in_place() {
  [ "$BASHPID" = "$$" ] || exec "$@"
  "$@"
}

# with_package_mounts ROOT [SOURCE TARGET]... -- COMMAND...: COMMAND (the
# same process, see run_in_place) in a private mount namespace where every
# file of the package extracted at ROOT that this machine also has is the
# extracted one, and each SOURCE is mounted over its TARGET.
with_package_mounts() {
  local root=$1
  shift
  local binds=()
  while [ "$1" != -- ]; do
    binds+=("$1" "$2")
    shift 2
  done
  shift
  # shellcheck disable=SC2016
  run_in_place unshare -m --propagation private sh -c '
    root=$1 count=$2
    shift 2
    find "$root" -type f | while read -r file; do
      installed=${file#"$root"}
      [ -f "$installed" ] && [ ! -L "$installed" ] && mount --bind "$file" "$installed"
    done
    while [ "$count" -gt 0 ]; do
      mount --bind "$1" "$2" || exit 1
      shift 2
      count=$((count - 1))
    done
    exec "$@"' sh "$root" $((${#binds[@]} / 2)) "${binds[@]}" "$@"
}

# saver_pids_of USER HOME: the Ravelmoor processes USER runs with that HOME,
# which is the test's own: other suites on this machine may run savers as
# the same user at the same time.
saver_pids_of() {
  local pid
  for pid in $(pgrep -u "$1" -x ravelmoor); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$2" && echo "$pid"
  done
  return 0
}
