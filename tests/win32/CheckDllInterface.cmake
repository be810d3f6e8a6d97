# Checks QuivermothShp.dll's PE tables as objdump -p shows them: the one
# export CreatePlugIn, imports from exactly the system DLLs and the host's
# zkModelLib.dll, and the real Win32 calls among them.
#   cmake -DOBJDUMP=... -DDLL=... -P CheckDllInterface.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

set(failures "")

# Exports: the name table after "[Ordinal/Name Pointer] Table".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[[ 0-9]+\\] [^\n]*\n)*" table "${dump}")
string(REGEX MATCHALL "\t\\[[ 0-9]+\\] [^\n]+" entries "${table}")
set(exports "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\t\\[[ 0-9]+\\] " "" name "${entry}")
  list(APPEND exports "${name}")
endforeach()
if(NOT exports STREQUAL "CreatePlugIn")
  string(APPEND failures "exports are [${exports}], expected [CreatePlugIn]\n")
endif()

# Imports: each "DLL Name:" block lists its functions as "<hint> <name>".
string(REGEX MATCHALL "DLL Name: [^\n]+" dllLines "${dump}")
set(dlls "")
foreach(line IN LISTS dllLines)
  string(SUBSTRING "${line}" 10 -1 name)
  string(TOLOWER "${name}" name)
  list(APPEND dlls "${name}")
endforeach()
list(SORT dlls)
set(expectedDlls comdlg32.dll kernel32.dll msvcrt.dll user32.dll zkmodellib.dll)
if(NOT dlls STREQUAL expectedDlls)
  string(APPEND failures "imports from [${dlls}], expected [${expectedDlls}]\n")
endif()

# DLL names come in whatever case the import libraries give them.
string(TOLOWER "${dump}" lowerDump)
function(expect_import dll function)
  string(TOLOWER "${function}" lowerFunction)
  string(REGEX MATCH "dll name: ${dll}\n[^\n]*\n(\t[^\n]*\n)*" block "${lowerDump}")
  if(NOT block MATCHES "\t[0-9a-f]+\t +[0-9]+ +${lowerFunction}\n")
    set(failures "${failures}${function} is not imported from ${dll}\n" PARENT_SCOPE)
  endif()
endfunction()
expect_import(comdlg32.dll GetOpenFileNameA)
expect_import(user32.dll MessageBoxA)
expect_import(user32.dll wsprintfA)
expect_import(kernel32.dll DeleteFileA)
expect_import(zkmodellib.dll zkModel_AddMesh)

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "exports: ${exports}; imports from: ${dlls}")
