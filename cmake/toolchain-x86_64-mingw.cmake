# Cross build for 64-bit Windows with Debian's mingw-w64 (x86_64): the
# shpimport.dll of 64-bit hosts (Blender) and its tests under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SHP_MINGW_PREFIX x86_64-w64-mingw32)
set(SHP_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
