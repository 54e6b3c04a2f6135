# Cross-compiles Ravelmoor for 64-bit Windows with Debian's mingw-w64.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The -posix compilers are used because the default win32 thread model has
# no std::mutex or std::thread. The runtime is linked statically, so the
# screen saver is one file that needs nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAVELMOOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAVELMOOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAVELMOOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RAVELMOOR_MINGW_PREFIX}-windres)
set(CMAKE_AR ${RAVELMOOR_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${RAVELMOOR_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${RAVELMOOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows programs built here run on Linux through Wine: CTest and
# GoogleTest's test discovery start them through this wrapper, which bounds
# every run with a time limit.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(RAVELMOOR_WINE wine)
  if(RAVELMOOR_WINE)
    get_filename_component(RAVELMOOR_WINE_WRAPPER
                           ${CMAKE_CURRENT_LIST_DIR}/../tests/win/run-under-wine.sh ABSOLUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RAVELMOOR_WINE_WRAPPER})
  endif()
endif()
