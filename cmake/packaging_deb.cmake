# Where each file goes on a Linux system, and the Debian package made of
# them: what XScreenSaver, mate-screensaver, xsecurelock and the desktop's
# menus look for, each at the path that host reads.
include(GNUInstallDirs)

# The maintainer is whoever answers the About dialog's e-mail link; the
# copyright file and the changelog name them too.
string(REGEX REPLACE "^mailto:" "" ravelmoor_email "${RAVELMOOR_EMAIL_URL}")
set(RAVELMOOR_CONTACT "Ravelmoor team <${ravelmoor_email}>")

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging/linux)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)
# A package's folders are 0755 whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The packaged binary's global offset table is read-only, as in Debian's
# own binaries.
target_link_options(ravelmoor PRIVATE LINKER:-z,relro LINKER:-z,now)
install(TARGETS ravelmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The idle copy that `ravelmoor --idle` hands over to, with no toolkit in
# it, where the program finds it from its own folder.
target_link_options(ravelmoor-idle PRIVATE LINKER:-z,relro LINKER:-z,now)
install(TARGETS ravelmoor-idle RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ravelmoor)
# A stripped install (the package's) also drops the compiler's version
# notes, as Debian's dh_strip does.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${CMAKE_INSTALL_BINDIR}/ravelmoor
                      ${CMAKE_INSTALL_LIBEXECDIR}/ravelmoor/ravelmoor-idle)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# XScreenSaver finds its savers in its own folder before the PATH; a
# relative link keeps the package movable and lintian content.
file(RELATIVE_PATH ravelmoor_from_hacks
     /${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver /${CMAKE_INSTALL_BINDIR}/ravelmoor)
file(MAKE_DIRECTORY ${packaging_build}/xscreensaver)
file(CREATE_LINK ${ravelmoor_from_hacks} ${packaging_build}/xscreensaver/ravelmoor SYMBOLIC)
install(FILES ${packaging_build}/xscreensaver/ravelmoor
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${packaging_source}/ravelmoor.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# xsecurelock runs its saver without arguments: this module adds --root.
install(PROGRAMS ${packaging_source}/saver_ravelmoor
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock)

# Turning the idle copy on, per user: a user unit for the desktops whose
# session is systemd's (GNOME, KDE Plasma), an autostart entry to copy for
# the others. Neither starts anything until a user asks for it, so the
# entry is not in /etc/xdg/autostart.
install(FILES ${packaging_source}/ravelmoor-idle@.service DESTINATION lib/systemd/user)
install(FILES ${packaging_source}/ravelmoor-idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/ravelmoor)

# mate-screensaver lists the savers of this folder; the menu entry opens
# the set-up dialog.
install(FILES ${packaging_source}/ravelmoor-screensaver.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers RENAME ravelmoor.desktop)
install(FILES ${packaging_source}/ravelmoor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# One icon per size packaging/linux/make_icons.py makes.
file(GLOB icons ${packaging_source}/icons/ravelmoor-*.png)
foreach(icon IN LISTS icons)
  string(REGEX REPLACE ".*ravelmoor-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ravelmoor.png)
endforeach()

# The man page and the changelog are compressed without a name or a time
# in the gzip header, so the package's bytes do not depend on the build.
configure_file(${packaging_source}/ravelmoor.1.in ${packaging_build}/ravelmoor.1 @ONLY)
configure_file(${packaging_source}/changelog.in ${packaging_build}/changelog @ONLY)
configure_file(${packaging_source}/copyright.in ${packaging_build}/copyright @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(packaging_compressed "")
foreach(name ravelmoor.1 changelog)
  add_custom_command(
    OUTPUT ${packaging_build}/${name}.gz
    COMMAND ${GZIP_EXECUTABLE} -9 -n -f -k ${packaging_build}/${name}
    DEPENDS ${packaging_build}/${name}
    COMMENT "Compressing ${name} for the package"
    VERBATIM)
  list(APPEND packaging_compressed ${packaging_build}/${name}.gz)
endforeach()
add_custom_target(ravelmoor_package_files ALL DEPENDS ${packaging_compressed})
install(FILES ${packaging_build}/ravelmoor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's folder for the package's documents is named after the package.
install(FILES ${packaging_build}/copyright ${packaging_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ravelmoor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravelmoor)
set(CPACK_PACKAGE_VENDOR "Ravelmoor team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slide-show screen saver of a gothic castle on a moor")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RAVELMOOR_WEBSITE_URL}")
set(CPACK_PACKAGE_CONTACT "${RAVELMOOR_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
A gold title rises over the silhouette of a castle on a moor; then seven
scenes fade in at random places, cross-fade to a second picture and fade
out, each with a quotation from Bram Stoker's Dracula that glows from black
to gold beside it. MIDI or WAV music can loop behind the show.
.
It runs full screen on its own, and "ravelmoor --idle" starts it whenever
the session has been idle, on GNOME, KDE Plasma, the wlroots compositors
and X11 sessions alike; it also runs inside the window of XScreenSaver,
mate-screensaver and xsecurelock, one copy per monitor. Its set-up dialog
is in the desktop's settings menu.]=])
# The libraries come from the binary itself; the sound font is opened by
# path only when MIDI music plays, and the caption font is found by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The audio libraries are loaded only when music plays, so the binary does
# not name them and the scan cannot see them: they are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6), libsdl2-2.0-0, libfluidsynth3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont, fonts-liberation")
# qt6-wayland: the set-up dialog on a Wayland session without Xwayland;
# swayidle: what starts the show on idle on the wlroots compositors.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "xscreensaver | mate-screensaver | xsecurelock | swayidle, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
