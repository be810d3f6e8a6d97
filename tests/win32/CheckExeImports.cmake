# shpconv.exe is linked statically: it imports from Windows' own DLLs only,
# so it runs without any runtime DLL beside it.
#   cmake -DOBJDUMP=... -DEXE=... -P CheckExeImports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PeTables.cmake)
pe_dump(${OBJDUMP} ${EXE} dump)
pe_imported_dlls("${dump}" dlls)
set(expected kernel32.dll msvcrt.dll)
if(NOT dlls STREQUAL expected)
  message(FATAL_ERROR "shpconv.exe imports from [${dlls}], expected [${expected}]")
endif()
message(STATUS "imports from [${dlls}]")
