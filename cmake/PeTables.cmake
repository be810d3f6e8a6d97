# What objdump -p shows of a Windows executable or DLL, for the -P scripts
# that check our binaries' interfaces: include() it, then call these.

# The whole dump of `file` into `result`.
function(pe_dump objdump file result)
  execute_process(COMMAND ${objdump} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${objdump} -p ${file} failed")
  endif()
  set(${result} "${dump}" PARENT_SCOPE)
endfunction()

# The exported names, sorted: the name table after "[Ordinal/Name Pointer] Table".
function(pe_exports dump result)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[[ 0-9]+\\] [^\n]*\n)*" table "${dump}")
  string(REGEX MATCHALL "\t\\[[ 0-9]+\\] [^\n]+" entries "${table}")
  set(exports "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\t\\[[ 0-9]+\\] " "" name "${entry}")
    list(APPEND exports "${name}")
  endforeach()
  list(SORT exports)
  set(${result} "${exports}" PARENT_SCOPE)
endfunction()

# The DLLs imported from, in lower case (import libraries differ in case), sorted.
function(pe_imported_dlls dump result)
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
  set(dlls "")
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 10 -1 name)
    string(TOLOWER "${name}" name)
    list(APPEND dlls "${name}")
  endforeach()
  list(SORT dlls)
  set(${result} "${dlls}" PARENT_SCOPE)
endfunction()

# The functions imported from `dll` (lower case), sorted, by name.
function(pe_imported_functions dump dll result)
  string(TOLOWER "${dump}" lowerDump)
  string(REGEX MATCH "dll name: ${dll}\n[^\n]*\n(\t[^\n]*\n)*" block "${lowerDump}")
  # The names keep their case from the original dump.
  string(FIND "${lowerDump}" "${block}" start)
  string(LENGTH "${block}" length)
  string(SUBSTRING "${dump}" ${start} ${length} block)
  string(REGEX MATCHALL "\t[0-9a-fA-F]+\t +[0-9]+ +[^\n]+" entries "${block}")
  set(functions "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\t[0-9a-fA-F]+\t +[0-9]+ +" "" name "${entry}")
    list(APPEND functions "${name}")
  endforeach()
  list(SORT functions)
  set(${result} "${functions}" PARENT_SCOPE)
endfunction()

# Whether `dump` imports `function` from `dll` (lower case); names compare
# without case.
function(pe_imports dump dll function result)
  pe_imported_functions("${dump}" ${dll} functions)
  string(TOLOWER "${functions}" functions)
  string(TOLOWER "${function}" function)
  if(function IN_LIST functions)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
