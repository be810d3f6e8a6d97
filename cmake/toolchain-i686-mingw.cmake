# Cross build for 32-bit Windows with Debian's mingw-w64 (i686): the
# plug-in, shpconv.exe and their tests under wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SHP_MINGW_PREFIX i686-w64-mingw32)
set(SHP_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
