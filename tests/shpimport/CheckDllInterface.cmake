# Checks shpimport.dll's PE tables as objdump -p shows them: it exports
# exactly the functions the header declares, and imports from Windows' own
# DLLs alone (the compiler's runtime is linked in).
#   cmake -DOBJDUMP=... -DDLL=... -DHEADER=... -P CheckDllInterface.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

set(failures "")

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[[ 0-9]+\\] [^\n]*\n)*" table "${dump}")
string(REGEX MATCHALL "\t\\[[ 0-9]+\\] [^\n]+" entries "${table}")
set(exports "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\t\\[[ 0-9]+\\] " "" name "${entry}")
  list(APPEND exports "${name}")
endforeach()
list(SORT exports)

file(STRINGS ${HEADER} declarations REGEX "SHPIMPORT_API [^(]*\\(")
set(declared "")
foreach(line IN LISTS declarations)
  string(REGEX MATCH "(shpimport_[a-z_]+)\\(" match "${line}")
  list(APPEND declared "${CMAKE_MATCH_1}")
endforeach()
list(SORT declared)
if(NOT exports STREQUAL declared)
  string(APPEND failures "exports are [${exports}],\nthe header declares [${declared}]\n")
endif()

# Every Windows installation has these; a mingw runtime DLL (libstdc++,
# libgcc, libwinpthread) is none of them.
set(systemDlls advapi32.dll kernel32.dll msvcrt.dll ntdll.dll shell32.dll user32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" dllLines "${dump}")
set(dlls "")
foreach(line IN LISTS dllLines)
  string(SUBSTRING "${line}" 10 -1 name)
  string(TOLOWER "${name}" name)
  list(APPEND dlls "${name}")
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
