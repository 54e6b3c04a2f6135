# Core unit tests whose expectations are Linux's own, so they cannot pass on
# Windows. CTest lists them as "Not Run (Disabled)", never silently.
#
# SettingsLocation.LinuxFollowsXdgConfigHome: builds Linux paths such as
#   "/cfg"; on Windows a path without a drive is not absolute, so the rule
#   (a relative XDG_CONFIG_HOME is ignored) gives another answer. The Windows
#   rule has its own test, SettingsLocation.WindowsUsesTheUsersApplicationData.
# SettingsFile.FirstWriteCreatesFolderAndFileAndOthersSeeItAtOnce: expects
#   the new file's lines to end in "\n"; a file the program creates on
#   Windows ends its lines in "\r\n", as Windows' own INI files do. The rest
#   of that test (folders made, writes seen at once) is covered on Windows by
#   WinSettingsFile.FirstWriteMakesAWindowsFile.
foreach(name
    SettingsLocation.LinuxFollowsXdgConfigHome
    SettingsFile.FirstWriteCreatesFolderAndFileAndOthersSeeItAtOnce)
  set_tests_properties(${name} PROPERTIES DISABLED TRUE)
endforeach()
