# Checks QuivermothShp.dll's PE tables as objdump -p shows them: the one
# export CreatePlugIn, imports from exactly the system DLLs and the host's
# zkModelLib.dll, and the real Win32 calls among them.
#   cmake -DOBJDUMP=... -DDLL=... -P CheckDllInterface.cmake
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

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "exports: ${exports}; imports from: ${dlls}")
