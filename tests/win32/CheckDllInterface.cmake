# Checks QuivermothShp.dll's PE tables as objdump -p shows them: the one
# export CreatePlugIn, imports from exactly the system DLLs and the host's
# zkModelLib.dll, the real Win32 calls among them, no system function that
# Windows XP SP3 lacks (WindowsXpFunctions.cmake), and XP's version (5.1)
# in its header.
#   cmake -DOBJDUMP=... -DDLL=... -P CheckDllInterface.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PeTables.cmake)
pe_dump(${OBJDUMP} ${DLL} dump)
set(failures "")

pe_exports("${dump}" exports)
if(NOT exports STREQUAL "CreatePlugIn")
  string(APPEND failures "exports are [${exports}], expected [CreatePlugIn]\n")
endif()

pe_imported_dlls("${dump}" dlls)
set(expectedDlls comdlg32.dll kernel32.dll msvcrt.dll user32.dll zkmodellib.dll)
if(NOT dlls STREQUAL expectedDlls)
  string(APPEND failures "imports from [${dlls}], expected [${expectedDlls}]\n")
endif()

foreach(expected comdlg32.dll:GetOpenFileNameA user32.dll:MessageBoxA user32.dll:wsprintfA
                 kernel32.dll:DeleteFileA zkmodellib.dll:zkModel_AddMesh)
  string(REPLACE ":" ";" pair "${expected}")
  list(GET pair 0 dll)
  list(GET pair 1 function)
  pe_imports("${dump}" ${dll} ${function} found)
  if(NOT found)
    string(APPEND failures "${function} is not imported from ${dll}\n")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsXpFunctions.cmake)
foreach(dll IN LISTS expectedDlls)
  if(dll STREQUAL "zkmodellib.dll")
    continue()
  endif()
  pe_imported_functions("${dump}" ${dll} functions)
  foreach(function IN LISTS functions)
    if(NOT function IN_LIST XP_FUNCTIONS_${dll})
      string(APPEND failures "${dll}:${function} is not known to be in Windows XP SP3\n")
    endif()
  endforeach()
endforeach()

foreach(field MajorOSystemVersion MajorSubsystemVersion)
  if(NOT dump MATCHES "${field}\t+5\n")
    string(APPEND failures "${field} is not 5 (Windows XP)\n")
  endif()
endforeach()
foreach(field MinorOSystemVersion MinorSubsystemVersion)
  if(NOT dump MATCHES "${field}\t+1\n")
    string(APPEND failures "${field} is not 1 (Windows XP)\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "exports: ${exports}; imports from: ${dlls}")
