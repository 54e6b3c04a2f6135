# The installable package of each platform, made by CPack from the
# install() rules: `cpack -G DEB` in the build folder on Linux.
set(CPACK_PACKAGE_NAME ravelmoor)
set(CPACK_PACKAGE_VENDOR "Ravelmoor team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slide-show screen saver of a gothic castle on a moor")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RAVELMOOR_WEBSITE_URL}")
# The maintainer is whoever answers the About dialog's e-mail link.
string(REGEX REPLACE "^mailto:" "" ravelmoor_email "${RAVELMOOR_EMAIL_URL}")
set(RAVELMOOR_CONTACT "${CPACK_PACKAGE_VENDOR} <${ravelmoor_email}>")
set(CPACK_PACKAGE_CONTACT "${RAVELMOOR_CONTACT}")

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_nsis.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_deb.cmake)
endif()

include(CPack)
