# Checks, after each link of the 32-bit QuivermothShp.dll, that the plug-in
# object's vtable holds the slots in the order the host calls them: the
# deleting destructor, Kind, Title, Run, one 4-byte pointer each from the
# address the object's vtable pointer holds (8 bytes into the symbol, after
# the offset to top and the type information).
#   cmake -DNM=... -DOBJDUMP=... -DDLL=... -P CheckPlugInVtable.cmake
cmake_minimum_required(VERSION 3.20)
set(slots DeletingDestructor Kind Title Run)
set(symbols __ZTV11ShpImporter __ZN11ShpImporter18DeletingDestructorEj __ZN11ShpImporter4KindEv
            __ZN11ShpImporter5TitleEv __ZN11ShpImporter3RunEP10zkModelTag)

execute_process(COMMAND ${NM} ${DLL} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${DLL} failed")
endif()
foreach(symbol IN LISTS symbols)
  if(NOT table MATCHES "(^|\n)([0-9a-f]+) [TR] ${symbol}\n")
    message(FATAL_ERROR "${DLL}: no symbol ${symbol}: the plug-in object's class changed")
  endif()
  set(address_${symbol} ${CMAKE_MATCH_2})
endforeach()

math(EXPR first "0x${address___ZTV11ShpImporter} + 8" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR end "${first} + 16" OUTPUT_FORMAT HEXADECIMAL)
execute_process(COMMAND ${OBJDUMP} -s --start-address=${first} --stop-address=${end} ${DLL}
                OUTPUT_VARIABLE dump RESULT_VARIABLE status)
string(REGEX MATCH "\n *[0-9a-f]+ ([0-9a-f]+) ([0-9a-f]+) ([0-9a-f]+) ([0-9a-f]+)" row "${dump}")
if(NOT status EQUAL 0 OR NOT row)
  message(FATAL_ERROR "cannot read the vtable of ${DLL}:\n${dump}")
endif()

set(words ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
set(failures "")
foreach(index RANGE 3)
  list(GET words ${index} word)
  # Little-endian words: the bytes in reverse give the address.
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" held "${word}")
  list(GET slots ${index} slot)
  math(EXPR symbolIndex "${index} + 1")
  list(GET symbols ${symbolIndex} symbol)
  if(NOT held STREQUAL address_${symbol})
    string(APPEND failures "vtable slot ${index} holds 0x${held}, not ${slot} (0x${address_${symbol}})\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
