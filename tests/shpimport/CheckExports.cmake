# Checks that libshpimport.so exports exactly the functions its header
# declares, as nm -D shows them, besides the C++ allocation functions of the
# runtime linked in (left open to a program's replacement of them).
#   cmake -DNM=... -DLIBRARY=... -DHEADER=... -P CheckExports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DeclaredFunctions.cmake)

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
  if(NOT name MATCHES "^\\(" AND NOT name MATCHES "^_Z(nw|na|dl|da)")
    list(APPEND exports "${name}")
  endif()
endforeach()
list(SORT exports)

shpimport_declared_functions(${HEADER} declared)

if(NOT exports STREQUAL declared)
  message(FATAL_ERROR "${LIBRARY} exports [${exports}],\nthe header declares [${declared}]")
endif()
message(STATUS "exports: ${exports}")
