# The models QuivermothShp.dll builds under wine against those native
# shpconv builds from the very same files: the test host imports each
# comparison fixture through the DLL and writes OBJ/MTL (ModelExport test),
# shpconv converts the fixture it wrote in the host's view (--layout plugin),
# and both outputs must be equal byte for byte. Both sides print floats with
# "%.9g", so equal text means equal single-precision values.
#   cmake -DEMULATOR=a|b -DHOST=... -DSHPCONV=... -DWORK_DIR=... -P CompareWithNative.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT EXISTS "${SHPCONV}")
  message(FATAL_ERROR "native shpconv not found at ${SHPCONV}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND ${emulator} ${HOST} --gtest_filter=ModelExport.*
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the DLL's export run failed (${status})")
endif()

set(exportDir "${WORK_DIR}/export")
file(STRINGS "${exportDir}/cases.txt" cases)
if(NOT cases)
  message(FATAL_ERROR "no cases in ${exportDir}/cases.txt")
endif()
file(MAKE_DIRECTORY "${exportDir}/native")

set(failures "")
foreach(line IN LISTS cases)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 debris)
  set(options)
  if(debris STREQUAL "drop")
    set(options --drop-debris)
  endif()
  execute_process(
    COMMAND "${SHPCONV}" convert "${exportDir}/${name}.shp" -o "${exportDir}/native/${name}.obj"
            --layout plugin --force --quiet ${options}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND failures "${name}: shpconv convert failed (${status})\n")
    continue()
  endif()
  foreach(extension obj mtl)
    set(dllFile "${exportDir}/dll/${name}.${extension}")
    set(nativeFile "${exportDir}/native/${name}.${extension}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dllFile}" "${nativeFile}"
                    RESULT_VARIABLE different)
    if(different)
      execute_process(COMMAND diff -u "${nativeFile}" "${dllFile}" OUTPUT_VARIABLE diff)
      string(SUBSTRING "${diff}" 0 3000 diff)
      string(APPEND failures "${name}.${extension} differs (native, then DLL):\n${diff}\n")
    else()
      message(STATUS "${name}.${extension}: equal")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
