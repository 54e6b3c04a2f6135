#!/usr/bin/env bash
# The portable core may include the standard library and its own headers
# only: no toolkit, audio library or operating-system header.
set -euo pipefail
cd "$(dirname "$0")/.."
core="src/app src/settings src/saver src/text src/gfx src/dialogs"
pattern='#\s*include\s*[<"](Q[A-Za-z]*|qt[^">]*|SDL[^">]*|windows\.h|winuser\.h|mmsystem\.h|shellapi\.h|commctrl\.h|commdlg\.h|unistd\.h|fcntl\.h|sys/[^">]*|X11/[^">]*|webp/[^">]*|pixman[^">]*)[">]'
# shellcheck disable=SC2086
if hits=$(grep -rnE "$pattern" $core 2>/dev/null); then
  echo "Platform headers in the portable core:"
  echo "$hits"
  exit 1
fi
echo "core headers: standard library and project headers only"
