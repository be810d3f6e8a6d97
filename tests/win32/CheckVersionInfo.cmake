# Checks that a Windows binary carries its version resource, as Properties
# > Details shows it: FileVersion and ProductVersion equal to the project's
# version, the original file name, the product name and a copyright.
#   cmake -DBINARY=... -DVERSION=... -P CheckVersionInfo.cmake
cmake_minimum_required(VERSION 3.20)
# The resource's strings are UTF-16, each key followed by its value. The
# whole binary's strings are taken as one text: stray brackets among them
# would confuse CMake's list handling.
file(STRINGS "${BINARY}" strings ENCODING UTF-16LE)
string(REPLACE ";" "\n" strings "\n${strings}\n")
get_filename_component(fileName "${BINARY}" NAME)
set(failures "")
foreach(pair "FileVersion=${VERSION}" "ProductVersion=${VERSION}"
             "OriginalFilename=${fileName}" "ProductName=Quivermoth SHP import")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 key)
  list(GET pair 1 value)
  set(found "")
  if(strings MATCHES "\n${key}\n([^\n]*)\n")
    set(found "${CMAKE_MATCH_1}")
  endif()
  if(NOT found STREQUAL value)
    string(APPEND failures "${key} is [${found}], expected [${value}]\n")
  endif()
endforeach()
if(NOT strings MATCHES "\nLegalCopyright\nCopyright [^\n]+\n")
  string(APPEND failures "no LegalCopyright\n")
endif()
if(failures)
  message(FATAL_ERROR "${BINARY}:\n${failures}")
endif()
message(STATUS "${fileName}: FileVersion and ProductVersion ${VERSION}")
