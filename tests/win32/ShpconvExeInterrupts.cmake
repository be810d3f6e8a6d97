# shpconv.exe interrupted at the moments that could leave debris, through
# its test hook SHPCONV_TEST_INTERRUPT_AT: there it raises a Ctrl-C event
# (":term": the console window closing), handled on a thread of its own as
# the console delivers one. Afterwards
# the output folder holds only whole output sets, byte for byte as native
# shpconv writes them, and no private directory stays in the Windows
# temporary folder. (A real Ctrl-C or closed console window cannot be sent
# under wine headless; what it runs is the same handler.)
#   cmake -DEMULATOR=a|b -DSHPCONV_EXE=... -DSHPCONV=... -DEXAMPLES_DIR=...
#         -DWINE_PREFIX=... -DWORK_DIR=... -P ShpconvExeInterrupts.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB examples "${EXAMPLES_DIR}/*")
file(COPY ${examples} DESTINATION "${WORK_DIR}")

# The private directories under the wine user's temporary folder.
function(private_dirs result)
  file(GLOB dirs LIST_DIRECTORIES true "${WINE_PREFIX}/drive_c/users/*/Temp/shpconv-*"
       "${WINE_PREFIX}/drive_c/users/*/AppData/Local/Temp/shpconv-*")
  set(${result} "${dirs}" PARENT_SCOPE)
endfunction()

function(files_in folder result)
  file(GLOB names RELATIVE "${folder}" "${folder}/*")
  list(SORT names)
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

set(failures "")
# point format inputs... [-j N]: the first input's set is whole, later ones absent
set(cases
  "private-dir-made glb cottage.shp"
  "private-dir-made:term obj cottage-packed.shp"
  "load-starting gltf cottage-packed.shp cottage.shp"
  "temporary-written glb cottage.shp cottage-packed.shp"
  "temporary-written:term gltf cottage-packed.shp"
  "file-moved gltf cottage.shp cottage-packed.shp"
  "file-moved:term obj cottage-packed.shp"
  # Several files in flight at once (-j after the inputs).
  "load-starting obj cottage-packed.shp cottage.shp -j 2"
  "temporary-written glb cottage.shp cottage-packed.shp -j 2")
foreach(case IN LISTS cases)
  string(REPLACE " " ";" fields "${case}")
  list(GET fields 0 point)
  list(GET fields 1 format)
  list(SUBLIST fields 2 -1 inputs)
  list(GET inputs 0 first)
  file(REMOVE_RECURSE "${WORK_DIR}/out" "${WORK_DIR}/expected")
  if(NOT point MATCHES "^(private-dir-|load-)")
    execute_process(COMMAND "${SHPCONV}" convert ${first} -d expected -f ${format} -q
                    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "native shpconv convert ${first} failed (${status})")
    endif()
  endif()
  private_dirs(before)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SHPCONV_TEST_INTERRUPT_AT=${point}
            ${emulator} "${SHPCONV_EXE}" convert ${inputs} -d out -f ${format} -q
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  private_dirs(after)
  set(what "${point}, ${format}, ${inputs}")
  # The Ctrl-C exit code 0xC000013A reaches us as its low byte.
  if(NOT status EQUAL 58)
    string(APPEND failures "${what}: exit ${status}, not the Ctrl-C one\n${err}\n")
  endif()
  if(NOT before STREQUAL after)
    string(APPEND failures "${what}: private directories [${after}], before [${before}]\n")
  endif()
  files_in("${WORK_DIR}/out" written)
  files_in("${WORK_DIR}/expected" expected)
  if(NOT written STREQUAL expected)
    string(APPEND failures "${what}: out/ holds [${written}], expected [${expected}]\n")
  endif()
  foreach(name IN LISTS expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/expected/${name}"
                            "${WORK_DIR}/out/${name}" RESULT_VARIABLE different)
    if(different)
      string(APPEND failures "${what}: ${name} differs\n")
    endif()
  endforeach()
  message(STATUS "${what}: exit ${status}, out/ [${written}]")
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
