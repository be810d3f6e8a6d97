# Checks shpimport.dll's PE tables as objdump -p shows them: it exports
# exactly the functions the header declares, and imports from Windows' own
# DLLs alone (the compiler's runtime is linked in).
#   cmake -DOBJDUMP=... -DDLL=... -DHEADER=... -P CheckDllInterface.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PeTables.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DeclaredFunctions.cmake)

pe_dump(${OBJDUMP} ${DLL} dump)
set(failures "")

pe_exports("${dump}" exports)
shpimport_declared_functions(${HEADER} declared)
if(NOT exports STREQUAL declared)
  string(APPEND failures "exports are [${exports}],\nthe header declares [${declared}]\n")
endif()

# Every Windows installation has these; a mingw runtime DLL (libstdc++,
# libgcc, libwinpthread) is none of them.
set(systemDlls advapi32.dll kernel32.dll msvcrt.dll ntdll.dll shell32.dll user32.dll)
pe_imported_dlls("${dump}" dlls)
foreach(name IN LISTS dlls)
  if(NOT name IN_LIST systemDlls)
    string(APPEND failures "imports from ${name}, which is not Windows' own\n")
  endif()
endforeach()
if(NOT "kernel32.dll" IN_LIST dlls)
  string(APPEND failures "no imports from kernel32.dll: is this a DLL at all?\n")
endif()

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "exports: ${exports}; imports from: ${dlls}")
