# Packages made by CPack: the Windows installer for the cross-built .scr,
# the Debian package for the Linux build.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_nsis.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_deb.cmake)
endif()
