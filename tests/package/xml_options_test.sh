#!/usr/bin/env bash
# Every command line XScreenSaver's settings can build from the packaged
# ravelmoor.xml is one the packaged program runs: the command alone, the
# speed slider at both ends, the music box unticked; and so is the packaged
# xsecurelock module, which takes no arguments. Each draws the show into
# the root window of its own Xvfb, leaves the settings file as it was, and
# ends with code 0 on SIGTERM. The music is the set-up dialog's (the
# settings' PLAY and FILE) with the box ticked, as it is at first, and
# none with it unticked, whatever PLAY says.
# Usage: xml_options_test.sh PATH/TO/ravelmoor_VERSION_amd64.deb RENDERER
source "$(dirname "$0")/../lib/prelude.sh"
deb=$(realpath "$1")
render=$(realpath "$2")

begin_checks
dpkg-deb -x "$deb" "$work/root"
saver=$work/root/usr/bin/ravelmoor
xml=$work/root/usr/share/xscreensaver/config/ravelmoor.xml
attr() { xmllint --xpath "string($1)" "$xml"; }

# Half a second of a loud tone, the music file of the settings.
tone_wav "$work/tone.wav" 0.5
write_settings() {  # write_settings PLAY
  mkdir -p "$(dirname "$ini")"
  printf '[GRAPHICS]\nSPEED=10\n[MUSIC]\nPLAY=%s\nFILE=%s\n' "$1" "$work/tone.wav" >"$ini"
  cp "$ini" "$work/settings-before"
}

# The background, where no picture stands while the title is shown.
show_regions 1024 768
crop "$(reference_frame 1024x768)" "$work/bg-ref.png" "$bg_region"
background_drawn() {
  screenshot "$work/shot.png" && crop "$work/shot.png" "$work/bg.png" "$bg_region" &&
    [ "$(differing_pixels "$work/bg.png" "$work/bg-ref.png")" = 0 ]
}
audio_played() { [ -s "$work/audio.raw" ] && [ -n "$(tr -d '\0' <"$work/audio.raw" | head -c 1)" ]; }

command=$(attr /screensaver/command/@arg)
speed=$(attr "/screensaver/number[@id='speed']/@arg")
unticked=$(attr "/screensaver/boolean[@id='music']/@arg-unset")
[ -n "$command" ] && [ -n "$speed" ] && [ -n "$unticked" ] || fail "ravelmoor.xml lacks the command, the slider or the box"
low=$(attr "/screensaver/number[@id='speed']/@low")
high=$(attr "/screensaver/number[@id='speed']/@high")

# The program run | what the settings pass | PLAY in the settings file |
# whether the music plays. xsecurelock's module takes no arguments and adds
# the command's own.
module=$work/root/usr/libexec/xsecurelock/saver_ravelmoor
rows=(
  "$saver|$command|1|yes"
  "$saver|$command|0|no"
  "$saver|$command ${speed//%/$low}|1|yes"
  "$saver|$command ${speed//%/$high}|0|no"
  "$saver|$command $unticked|1|no"
  "$saver|$command ${speed//%/$high} $unticked|0|no"
  "$module||1|yes"
  "$module||0|no"
)
export PATH=$work/root/usr/bin:$PATH
for row in "${rows[@]}"; do
  IFS='|' read -r program args play plays <<<"$row"
  label="$(basename "$program")${args:+ $args} (PLAY=$play)"
  write_settings "$play"
  echo "--- $label"
  start_xvfb 1024x768
  rm -f "$work/audio.raw"
  # shellcheck disable=SC2086
  env -u XSCREENSAVER_WINDOW SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    "$program" $args >"$work/saver.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep 1  # the saver connects to the display before the screenshots do
  wait_until 15 background_drawn || fail "'$label' drew no show: $(head -c 300 "$work/saver.log")"
  sleep 1
  if alive "$pid"; then
    kill -TERM "$pid"
    wait_until 2 gone "$pid" || fail "'$label' outlived SIGTERM"
  else
    fail "'$label' ended by itself with code $(exit_code_of "$pid"): $(head -c 300 "$work/saver.log")"
  fi
  rc=$(exit_code_of "$pid")
  [ "$rc" = 0 ] || fail "'$label' ended with code $rc"
  cmp -s "$ini" "$work/settings-before" || fail "'$label' changed the settings file"
  if [ "$plays" = yes ]; then
    audio_played || fail "'$label' played no music"
  else
    ! audio_played || fail "'$label' played music"
  fi
  stop_xvfb
done

finish_checks "XScreenSaver option"
