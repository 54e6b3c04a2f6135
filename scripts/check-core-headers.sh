#!/usr/bin/env bash
# The portable core may include the standard library and its own headers
# only: no toolkit, audio library or operating-system header. Every folder
# of src but the platforms' is portable, so a new one is checked too.
set -euo pipefail
cd "$(dirname "$0")/.."
core=$(find src -mindepth 1 -maxdepth 1 -type d ! -name platform | sort)
pattern='#\s*include\s*[<"](Q[A-Za-z]*|qt[^">]*|SDL[^">]*|windows\.h|winuser\.h|mmsystem\.h|shellapi\.h|commctrl\.h|commdlg\.h|uxtheme\.h|unistd\.h|fcntl\.h|sys/[^">]*|X11/[^">]*|xcb/[^">]*|webp/[^">]*|pixman[^">]*)[">]'
# shellcheck disable=SC2086
if hits=$(grep -rnE "$pattern" $core 2>/dev/null); then
  echo "Platform headers in the portable core:"
  echo "$hits"
  exit 1
fi
echo "core headers: standard library and project headers only in" $core
