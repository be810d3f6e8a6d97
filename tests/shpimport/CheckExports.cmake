# Checks that libshpimport.so exports exactly the functions its header
# declares, as nm -D shows them.
#   cmake -DNM=... -DLIBRARY=... -DHEADER=... -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE dump
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D ${LIBRARY} failed")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TDBRVWi] [^\n]+" lines "${dump}")
set(exports "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  # The version node the version script gives the library.
  if(NOT name MATCHES "^\\(")
    list(APPEND exports "${name}")
  endif()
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
  message(FATAL_ERROR "${LIBRARY} exports [${exports}],\nthe header declares [${declared}]")
endif()
message(STATUS "exports: ${exports}")
