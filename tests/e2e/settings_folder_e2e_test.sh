#!/usr/bin/env bash
# The settings folder is the user's alone. The program makes its folders
# 0700, also under umask 000. A lock that another program keeps on the
# folder ends a start after the time limit with a message (code 1), and a
# signal ends a start that waits for it at once (code 0, the running flag
# 0). A link another user put at the settings path, or one in a folder
# other users can write, is refused and the file it points at left as it
# was, while the user's own link works. A settings folder another user made
# first is refused with a message, and one an older version left open to
# others' eyes is made the user's alone. Without HOME and XDG_CONFIG_HOME the
# program uses no file of the folder it was started in.
#   settings_folder_e2e_test.sh RAVELMOOR
source "$(dirname "$0")/../lib/prelude.sh"
saver=$(realpath "$1")

begin_checks
start_xvfb 1024x768
box_shown() { xdotool search --onlyvisible --name '^Ravelmoor$' >/dev/null 2>&1; }
flag_of() { sed -n 's/^IS_RUNNING=//p' "$1" 2>/dev/null; }
flag_is() { [ "$(flag_of "$1")" = "$2" ]; }
# The limit the program gives another writer of its folder.
limit_ms=5000

# refused_start NAME MESSAGE [ENV...] -- ARGS...: the program started with
# ARGS shows its error box, says MESSAGE on stderr and ends with code 1
# once the box is closed.
refused_start() {
  local name=$1 message=$2 pid
  shift 2
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep 0.5  # the box comes at once; give the start its own moment on Xvfb
  if ! wait_until 15 box_shown; then
    fail "$name: no error box: $(cat "$work/$name.log")"
    kill "$pid" 2>/dev/null || true
    return
  fi
  screenshot "$work/$name-box.png"
  xdotool key Return
  wait_until 10 gone "$pid" || fail "$name: the error box did not close"
  [ "$(exit_code_of "$pid")" = 1 ] || fail "$name: the exit code is not 1"
  grep -qF "$message" "$work/$name.log" || fail "$name: stderr lacks '$message': $(cat "$work/$name.log")"
}

echo "--- the folders the first start makes are the user's alone, also under umask 000"
fresh=$work/fresh/config  # neither folder is there yet
(umask 000 && XDG_CONFIG_HOME=$fresh exec "$saver" /c) >"$work/fresh.log" 2>&1 &
pid=$!
pids+=("$pid")
if wait_until 20 flag_is "$fresh/ravelmoor/RAVELMOOR.INI" 1; then
  for folder in "$work/fresh" "$fresh" "$fresh/ravelmoor"; do
    mode=$(stat -c %a "$folder")
    [ "$mode" = 700 ] || fail "$folder was made with mode $mode"
  done
else
  fail "the set-up dialog did not set the running flag: $(cat "$work/fresh.log")"
fi
sleep 0.5
kill -TERM "$pid"
wait_until 10 gone "$pid" || fail "the set-up dialog did not end on SIGTERM"

echo "--- another program keeps the folder locked: the start waits the limit, then says so"
config=$work/locked
folder=$config/ravelmoor
path=$folder/RAVELMOOR.INI
mkdir -p "$folder"
printf '[COMMON]\nIS_RUNNING=0\n[GRAPHICS]\nSPEED=3\n' >"$path"
cp "$path" "$work/locked-before"
lock_free() { flock -n "$folder" true; }
lock_busy() { ! lock_free; }
(exec 9<"$folder" && flock 9 && exec sleep 600) &
holder=$!
pids+=("$holder")
wait_until 5 lock_busy || fail "the test could not lock the folder"
started=$(now_ms)
XDG_CONFIG_HOME=$config "$saver" /s >"$work/locked.log" 2>&1 &
pid=$!
pids+=("$pid")
message="Unable to write to $path: another program kept its folder locked for 5 seconds"
if wait_until $((limit_ms / 1000 + 10)) grep -qF "$message" "$work/locked.log"; then
  waited=$(($(now_ms) - started))
  echo "the message came after $waited ms"
  [ "$waited" -ge "$limit_ms" ] || fail "the start gave up after $waited ms, before the limit"
  [ "$waited" -le $((limit_ms + 3000)) ] || fail "the start gave up only after $waited ms"
  if wait_until 15 box_shown; then
    screenshot "$work/locked-box.png"
    keep "$work/locked-box.png" locked-folder-box.png
    xdotool key Return
  else
    fail "no error box for a locked folder"
  fi
  wait_until 10 gone "$pid" || fail "the start with a locked folder did not end"
  [ "$(exit_code_of "$pid")" = 1 ] || fail "the start with a locked folder did not end with code 1"
else
  fail "no message within the limit: $(cat "$work/locked.log")"
fi
cmp -s "$path" "$work/locked-before" || fail "the settings file changed under another's lock"

# A start that waits has a second thread, the one blocked on the lock.
waiting() { [ "$(ls "/proc/$1/task" 2>/dev/null | wc -l)" -ge 2 ]; }
for round in "/s TERM" "/c QUIT" "/s INT" "/c HUP"; do
  read -r switch signal <<<"$round"
  echo "--- SIG$signal ends $switch while it waits for the lock: at once, code 0, flag 0"
  XDG_CONFIG_HOME=$config "$saver" "$switch" >"$work/waiting.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wait_until 10 waiting "$pid" || fail "$switch did not wait for the lock"
  kill -s "$signal" "$pid"
  wait_until 2 gone "$pid" || fail "SIG$signal did not end a waiting $switch within 2 seconds"
  wait_until 10 gone "$pid" || continue
  rc=$(exit_code_of "$pid")
  [ "$rc" = 0 ] || fail "$switch ended with $rc on SIG$signal: $(cat "$work/waiting.log")"
  [ ! -s "$work/waiting.log" ] || fail "$switch said something on SIG$signal: $(cat "$work/waiting.log")"
  flag_is "$path" 0 || fail "IS_RUNNING is not 0 after SIG$signal ended a waiting $switch"
done

echo "--- the lock let go: the next start runs and ends as always"
kill "$holder"
wait_until 5 lock_free || fail "the folder stayed locked"
XDG_CONFIG_HOME=$config "$saver" /s >"$work/unlocked.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until 20 flag_is "$path" 1 || fail "the start after the lock went did not set the flag"
sleep 0.5
kill -TERM "$pid"
wait_until 5 gone "$pid" || fail "the show did not end on SIGTERM"
[ "$(exit_code_of "$pid")" = 0 ] || fail "the show did not end with code 0"
flag_is "$path" 0 || fail "IS_RUNNING is not 0 after the show"

# A file of the user's that a planted link points at: nothing may change it.
home=$work/home
mkdir -p "$home"
printf 'alias ll="ls -l"\n' >"$home/.bashrc"
cp "$home/.bashrc" "$work/bashrc-before"
planted="it leads through a link that another user owns or that lies in a folder other users can write"

can_be_nobody() { as_nobody true 2>/dev/null; }

# link_as_nobody TARGET LINK: a link made by the user nobody, then moved in
# place (a move keeps its owner). Fails when no other user can be had.
link_as_nobody() {
  local stage
  stage=$(mktemp -d)
  chmod 777 "$stage"
  if ! can_be_nobody; then
    rmdir "$stage"
    return 1
  fi
  as_nobody ln -s "$1" "$stage/link"
  mv "$stage/link" "$2"
  rmdir "$stage"
}

echo "--- a link that another user made at the settings path is refused"
config=$work/planted
path=$config/ravelmoor/RAVELMOOR.INI
mkdir -p "${path%/*}"
if link_as_nobody "$home/.bashrc" "$path"; then
  [ "$(stat -c %U "$path")" = nobody ] || fail "the test's link does not belong to nobody"
  refused_start planted-link "Unable to use $path as the settings file: $planted" \
    env XDG_CONFIG_HOME="$config" "$saver" /s
  cmp -s "$home/.bashrc" "$work/bashrc-before" || fail "the file the planted link points at changed"
  [ "$(readlink "$path")" = "$home/.bashrc" ] || fail "the planted link was replaced"
else
  echo "SKIPPED: not root, and 'sudo -u nobody' is not allowed: no link of another user can be made"
fi

echo "--- a settings folder another user made first in a shared folder is refused"
# A configuration folder every user may make folders in, outside the
# scratch folder, which is the user's alone.
config=$(mktemp -d)
at_exit rm -rf "$config"
chmod 1777 "$config"
path=$config/ravelmoor/RAVELMOOR.INI
if can_be_nobody; then
  as_nobody sh -c 'umask 000 && mkdir "$1" && printf "[MUSIC]\nPLAY=1\nFILE=/dev/zero\n" >"$1/RAVELMOOR.INI"' \
    sh "${path%/*}"
  cp "$path" "$work/theirs-before"
  refused_start others-folder \
    "Unable to use $path as the settings file: it lies in ${path%/*}, a folder that belongs to another user" \
    env XDG_CONFIG_HOME="$config" "$saver" /s
  keep "$work/others-folder-box.png" others-folder-box.png
  cmp -s "$path" "$work/theirs-before" || fail "the file in another user's folder changed"
  [ "$(stat -c %U:%a "${path%/*}")" = nobody:777 ] || fail "another user's folder was changed"
else
  echo "SKIPPED: not root, and 'sudo -u nobody' is not allowed: no folder of another user can be made"
fi

echo "--- a settings folder left open to others' eyes is made the user's alone"
config=$work/older
path=$config/ravelmoor/RAVELMOOR.INI
mkdir -p "${path%/*}"
chmod 755 "${path%/*}"
printf '[COMMON]\nIS_RUNNING=0\n' >"$path"
XDG_CONFIG_HOME=$config "$saver" /s >"$work/older.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until 20 flag_is "$path" 1 || fail "the show in an open settings folder did not set the flag: $(cat "$work/older.log")"
mode=$(stat -c %a "${path%/*}")
[ "$mode" = 700 ] || fail "the settings folder is still $mode"
sleep 0.5
kill -TERM "$pid"
wait_until 5 gone "$pid" || fail "the show in a folder made the user's did not end on SIGTERM"
flag_is "$path" 0 || fail "IS_RUNNING is not 0 after the show in a folder made the user's"
[ ! -s "$work/older.log" ] || fail "the show said: $(cat "$work/older.log")"

echo "--- the user's own link in a folder every user may write is refused"
config=$work/shared
path=$config/ravelmoor/RAVELMOOR.INI
mkdir -p "${path%/*}"
chmod 777 "${path%/*}"
ln -s "$home/.bashrc" "$path"
refused_start shared-folder "Unable to use $path as the settings file: $planted" \
  env XDG_CONFIG_HOME="$config" "$saver" /c
cmp -s "$home/.bashrc" "$work/bashrc-before" || fail "the file a link in a shared folder points at changed"

echo "--- the user's own link to a dotfiles folder works"
config=$work/own
path=$config/ravelmoor/RAVELMOOR.INI
dotfile=$home/dotfiles/ravelmoor.ini
mkdir -p "${path%/*}" "${dotfile%/*}"
ln -s "$dotfile" "$path"
XDG_CONFIG_HOME=$config "$saver" /s >"$work/own.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until 20 flag_is "$dotfile" 1 || fail "the show through the user's own link did not set the flag: $(cat "$work/own.log")"
sleep 0.5
kill -TERM "$pid"
wait_until 5 gone "$pid" || fail "the show through the user's own link did not end on SIGTERM"
flag_is "$dotfile" 0 || fail "IS_RUNNING is not 0 in the dotfile after the show"
[ -L "$path" ] && [ "$(readlink "$path")" = "$dotfile" ] || fail "the user's own link was replaced"

echo "--- no HOME, no XDG_CONFIG_HOME: no settings file of the folder the program started in"
start_folder=$work/started-here
mkdir -p "$start_folder"
ln -s "$home/.bashrc" "$start_folder/RAVELMOOR.INI"
refused_start no-home \
  "Unable to use RAVELMOOR.INI as the settings file: its path is not absolute" \
  sh -c 'cd "$1" && exec env -u HOME -u XDG_CONFIG_HOME "$2" /s' sh "$start_folder" "$saver"
cmp -s "$home/.bashrc" "$work/bashrc-before" || fail "a start without HOME changed a file in its folder"
[ "$(ls -A "$start_folder")" = RAVELMOOR.INI ] || fail "files were left in the start folder: $(ls -A "$start_folder")"

finish_checks "settings folder"
