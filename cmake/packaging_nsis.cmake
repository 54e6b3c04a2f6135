# The Windows installer, ravelmoor-<version>-setup.exe: `cpack -G NSIS` in
# the Windows build folder, with Debian's makensis. The script is our own
# packaging/windows/NSIS.template.in: the saver goes into System32 rather
# than a program folder, and the installer asks one question of its own,
# which CPack's stock template has no place for.
set(RAVELMOOR_PACKAGING_WINDOWS ${PROJECT_SOURCE_DIR}/packaging/windows)

# Only the saver is staged; the installer puts it in place itself.
# Stripping writes the time it runs into the program's header unless
# SOURCE_DATE_EPOCH says otherwise: given the link's own time, the saver in
# the installer differs from the build's by the debug data alone, and the
# same build always stages the same saver.
install(CODE "set(ravelmoor_scr \"$<TARGET_FILE:ravelmoor>\")")
install(CODE [[
  function(ravelmoor_read_u32 file offset out)  # little-endian
    file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" hex "${hex}")
    math(EXPR value "0x${hex}")
    set(${out} ${value} PARENT_SCOPE)
  endfunction()
  ravelmoor_read_u32("${ravelmoor_scr}" 60 pe_header)  # e_lfanew
  math(EXPR time_stamp_at "${pe_header} + 8")
  ravelmoor_read_u32("${ravelmoor_scr}" ${time_stamp_at} link_time)
  set(ENV{SOURCE_DATE_EPOCH} ${link_time})
]])
install(TARGETS ravelmoor RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Ravelmoor)
set(CPACK_PACKAGE_VENDOR "The Ravelmoor authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ravelmoor, a slide-show screen saver")
set(CPACK_PACKAGE_FILE_NAME ravelmoor-${PROJECT_VERSION}-setup)
# The folder under Program Files that holds the uninstaller, and the key of
# the Apps & Features entry.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Ravelmoor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Ravelmoor)
set(CPACK_NSIS_PACKAGE_NAME Ravelmoor)
set(CPACK_NSIS_DISPLAY_NAME Ravelmoor)
set(CPACK_NSIS_MUI_ICON ${RAVELMOOR_PACKAGING_WINDOWS}/ravelmoor.ico)
set(CPACK_NSIS_MUI_UNIICON ${RAVELMOOR_PACKAGING_WINDOWS}/ravelmoor.ico)
# Made from the show's pictures by tools/artwork/finish_page.py, in place of
# the installer tool's stock picture.
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${RAVELMOOR_PACKAGING_WINDOWS}/finish-page.bmp)
# Without debug data the saver is a fifth of its size; the debug data stays
# in the build folder's copy.
set(CPACK_STRIP_FILES ON)
set(CPACK_MODULE_PATH ${RAVELMOOR_PACKAGING_WINDOWS})

include(CPack)
