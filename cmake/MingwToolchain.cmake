# What the two Windows cross builds with Debian's mingw-w64 share; the
# toolchain files set SHP_MINGW_PREFIX, CMAKE_SYSTEM_PROCESSOR and
# SHP_WINE_ARCH, then include this.
#
# The -posix compilers: GoogleTest and the threads of shpconv and shpimport
# need std::thread and std::mutex, which GCC 12 offers only with the posix
# thread model. Everything is linked with -static so that no mingw runtime
# DLL (libgcc, libstdc++, libwinpthread) is needed at run time.
#
# The plug-in DLL, which starts no thread, is built with the -win32
# compilers instead (SHP_PLUGIN_C/CXX_COMPILER, see cmake/Layers.cmake): the
# posix thread library would make it import functions Windows XP lacks.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${SHP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SHP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SHP_MINGW_PREFIX}-windres)
find_program(SHP_PLUGIN_C_COMPILER ${SHP_MINGW_PREFIX}-gcc-win32 REQUIRED)
find_program(SHP_PLUGIN_CXX_COMPILER ${SHP_MINGW_PREFIX}-g++-win32 REQUIRED)
find_program(SHP_DLLTOOL ${SHP_MINGW_PREFIX}-dlltool REQUIRED)
find_program(SHP_OBJDUMP ${SHP_MINGW_PREFIX}-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${SHP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Test programs run under wine, headless, in one prefix per build tree.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh;--prefix;${CMAKE_BINARY_DIR}/wine-prefix;--arch;${SHP_WINE_ARCH}")
endif()

# Builds GoogleTest with this compiler when our project is configured (only
# what a test uses of it is compiled).
set(CMAKE_PROJECT_QuivermothShp_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/GoogleTestForMingw.cmake)
