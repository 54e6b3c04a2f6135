#!/usr/bin/env bash
# The shared Wine prefix's roaming folder is the one a new prefix has,
# whatever the tests before moved it to: as set (User Shell Folders) and
# as Wine last found it (Shell Folders), where the saver looks when it
# keeps its settings. CTest runs this after the test that moves it, the
# one with names outside the code page.
# WINEPREFIX must name the prefix the Windows tests share.
source "$(dirname "$0")/../lib/prelude.sh"
source "$ravelmoor_lib/wine.sh"
begin_wine_checks

explorer='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
appdata() {  # appdata KEY: the key's AppData value, empty if it has none
  timeout 60 wine reg query "$explorer\\$1" /v AppData 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *AppData *REG_[A-Z_]* *//p'
}
user=$(id -un)

set=$(appdata 'User Shell Folders')
[ "$set" = '%USERPROFILE%\AppData\Roaming' ] ||
  fail "User Shell Folders names the roaming folder '$set', not %USERPROFILE%\\AppData\\Roaming"
found=$(appdata 'Shell Folders')
[ -z "$found" ] || [ "$found" = "C:\\users\\$user\\AppData\\Roaming" ] ||
  fail "Shell Folders names the roaming folder '$found', not C:\\users\\$user\\AppData\\Roaming"
given=$(timeout 60 wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
[ "$given" = "C:\\users\\$user\\AppData\\Roaming" ] ||
  fail "a new program's APPDATA is '$given', not C:\\users\\$user\\AppData\\Roaming"
leftover=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name "$user" ! -name Public -print -quit)
[ -z "$leftover" ] || fail "a user folder was left in the prefix: ${leftover#"$WINEPREFIX"/}"

finish_checks "roaming folder"
