# The package's README.txt as Windows users open it: CR LF line ends
# throughout, the release's version, and what they need to know: the Windows
# each program needs, -j, wildcards, dropping files, the licences.
#   cmake -DREADME=... -DVERSION=... -P CheckReadme.cmake
file(READ "${README}" text)
set(failures "")
# The bytes, as "0d 0a ..." (file(READ) as text leaves out carriage returns).
file(READ "${README}" hex HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
string(REPLACE "0d 0a " "" withoutCrLf "${bytes}")
string(REGEX MATCHALL "0a " bareLineFeeds "${withoutCrLf}")
list(LENGTH bareLineFeeds bare)
if(bare GREATER 0 OR NOT bytes MATCHES "0d 0a $")
  string(APPEND failures "${bare} lines end in LF alone\n")
endif()
foreach(wanted "SHP import ${VERSION} for Windows" "Windows XP SP3 and later"
               "Windows Vista and later" "-j N" "Wildcards" "drop one or more .shp files"
               "Licences")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    string(APPEND failures "no \"${wanted}\"\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${README}:\n${failures}")
endif()
