# The shpimport_* functions that shpimport.h declares, sorted, for the
# scripts that check what the built library exports.
function(shpimport_declared_functions header result)
  file(STRINGS ${header} declarations REGEX "SHPIMPORT_API [^(]*\\(")
  set(declared "")
  foreach(line IN LISTS declarations)
    string(REGEX MATCH "(shpimport_[a-z_]+)\\(" match "${line}")
    list(APPEND declared "${CMAKE_MATCH_1}")
  endforeach()
  list(SORT declared)
  set(${result} "${declared}" PARENT_SCOPE)
endfunction()
