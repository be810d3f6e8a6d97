# Checks that libshpimport.so needs no C++ runtime of the system and that no
# glibc symbol version it takes is newer than the oldest glibc it is stated
# to run on (the shpimport target's SHPIMPORT_GLIBC_MIN), as objdump -T -p
# shows its symbol table and version needs.
#   cmake -DOBJDUMP=... -DLIBRARY=... -DGLIBC_MIN=... -P CheckGlibcVersions.cmake
foreach(var OBJDUMP LIBRARY GLIBC_MIN)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -T -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -T -p ${LIBRARY} failed")
endif()

string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
string(REGEX MATCHALL "GLIBCXX_[0-9.]+|CXXABI_[0-9.]+" cxx_versions "${dump}")
if(needed MATCHES "libstdc\\+\\+" OR cxx_versions)
  list(REMOVE_DUPLICATES cxx_versions)
  message(FATAL_ERROR "${LIBRARY} needs the system's C++ runtime: ${needed} ${cxx_versions}")
endif()

string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${dump}")
if(NOT versions)
  message(FATAL_ERROR "${LIBRARY} shows no glibc symbol version: is it a glibc library?")
endif()
set(newest 0)
set(newest_symbols "")
foreach(tag IN LISTS versions)
  string(REPLACE "GLIBC_" "" version "${tag}")
  if(version VERSION_GREATER newest)
    set(newest ${version})
  endif()
endforeach()
string(REGEX MATCHALL "\\(GLIBC_${newest}\\) +[^\n]+" newest_symbols "${dump}")
if(newest VERSION_GREATER GLIBC_MIN)
  message(FATAL_ERROR "${LIBRARY} needs glibc ${newest} (${newest_symbols}), "
                      "newer than the ${GLIBC_MIN} stated")
endif()
# A build on an older system may need less than the release build states.
message(STATUS "needs glibc ${newest} (${newest_symbols}), ${GLIBC_MIN} stated, "
               "and no C++ runtime of the system")
