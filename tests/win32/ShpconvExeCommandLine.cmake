# shpconv.exe's command line as Windows users type it, under wine: paths
# beyond the ANSI code page used as typed (read as UTF-16, never through a
# best-fit ANSI form), wildcards expanded by shpconv in cmd.exe, files
# and folders dropped on the exe (an existing output kept), a missing path,
# /? and -?, a quote left inside an argument by a trailing
# backslash, and outputs compared without case.
#   cmake -DEMULATOR=a|b -DSHPCONV_EXE=... -DSHPCONV=... -DEXAMPLES_DIR=...
#         -DWORK_DIR=... -P ShpconvExeCommandLine.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(failures "")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/native")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${WORK_DIR}/native")
# The outputs to compare with.
execute_process(COMMAND "${SHPCONV}" convert cottage.shp -q WORKING_DIRECTORY "${WORK_DIR}/native"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "native shpconv failed: ${status}")
endif()
set(nativeGlb "${WORK_DIR}/native/cottage.glb")

function(windows_path path result)
  string(REPLACE "/" "\\" windows "Z:${path}")
  set(${result} "${windows}" PARENT_SCOPE)
endfunction()

# Runs shpconv.exe ARGN in `folder` with no console (stdin from /dev/null),
# setting status, out and err in the caller.
function(run_exe folder)
  execute_process(COMMAND ${emulator} "${SHPCONV_EXE}" ${ARGN} WORKING_DIRECTORY "${folder}"
                  INPUT_FILE /dev/null RESULT_VARIABLE code OUTPUT_VARIABLE stdout
                  ERROR_VARIABLE stderr)
  string(REGEX REPLACE "wine-run: [^\n]*\n?" "" stderr "${stderr}")
  set(status "${code}" PARENT_SCOPE)
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

function(expect_same_as_native file what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${nativeGlb}" "${file}"
                  RESULT_VARIABLE different)
  if(different)
    string(APPEND failures "${what}: ${file} differs from native shpconv's cottage.glb\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

function(list_files folder result)
  file(GLOB_RECURSE files RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# Two folders whose names differ only where the ANSI code page (1252) has
# no letter: a best-fit conversion of the first names the second.
set(exact "${WORK_DIR}/Łódź")
set(bestFit "${WORK_DIR}/Lódz")
file(MAKE_DIRECTORY "${exact}" "${bestFit}")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${exact}")
file(WRITE "${bestFit}/cottage.shp" "not the file typed")
windows_path("${exact}" exactWindows)
run_exe("${WORK_DIR}" convert "${exactWindows}\\cottage.shp" -o "${exactWindows}\\out.glb")
expect_same_as_native("${exact}/out.glb" "Łódź")
list_files("${bestFit}" bestFitFiles)
if(NOT status EQUAL 0 OR NOT bestFitFiles STREQUAL "cottage.shp")
  string(APPEND failures "Łódź: exit ${status}, Lódz holds [${bestFitFiles}]\n${err}\n")
endif()
# The summary names both paths as typed, in UTF-8 off a console, on stdout.
string(FIND "${out}" "${exactWindows}\\cottage.shp -> ${exactWindows}\\out.glb: " typed)
if(typed EQUAL -1)
  string(APPEND failures "Łódź: the summary does not show the paths as typed:\n${out}\n")
endif()

# A folder name with no ANSI form at all, and a compressed input, which the
# loader unpacks from a copy; info and unpack too; a missing file's message
# names it as typed.
set(cjk "${WORK_DIR}/模型")
file(MAKE_DIRECTORY "${cjk}")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${cjk}")
windows_path("${cjk}" cjkWindows)
foreach(input cottage.shp cottage-packed.shp)
  run_exe("${WORK_DIR}" convert "${cjkWindows}\\${input}" -q)
  string(REPLACE ".shp" ".glb" output "${input}")
  if(NOT status EQUAL 0 OR NOT EXISTS "${cjk}/${output}")
    string(APPEND failures "模型\\${input}: exit ${status}\n${err}\n")
  endif()
endforeach()
expect_same_as_native("${cjk}/cottage.glb" "模型")
run_exe("${cjk}" info cottage-packed.shp)
if(NOT status EQUAL 0 OR NOT out MATCHES "^cottage-packed.shp: [0-9]+ chunks")
  string(APPEND failures "info 模型\\cottage-packed.shp: exit ${status}\n${out}${err}\n")
endif()
run_exe("${WORK_DIR}" unpack "模型\\cottage-packed.shp" "模型\\unpacked.shp")
if(NOT status EQUAL 0 OR NOT EXISTS "${cjk}/unpacked.shp")
  string(APPEND failures "unpack 模型\\cottage-packed.shp: exit ${status}\n${err}\n")
endif()
run_exe("${WORK_DIR}" pack "模型\\cottage.shp" "模型\\packed.shp")
if(NOT status EQUAL 0 OR NOT EXISTS "${cjk}/packed.shp")
  string(APPEND failures "pack 模型\\cottage.shp: exit ${status}\n${err}\n")
endif()
run_exe("${WORK_DIR}" info "模型\\none.shp")
string(FIND "${err}" "模型\\none.shp" named)
if(NOT status EQUAL 1 OR named EQUAL -1)
  string(APPEND failures "info 模型\\none.shp: exit ${status}, message:\n${err}\n")
endif()

# cmd.exe leaves * and ? to the program: one .glb per match, in the order
# of the names; a pattern that matches nothing is named.
set(wild "${WORK_DIR}/wild")
file(MAKE_DIRECTORY "${wild}")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${wild}")
file(COPY_FILE "${EXAMPLES_DIR}/cottage.shp" "${wild}/TOWER.SHP")
file(WRITE "${wild}/notes.shpx" "not matched by *.shp")
windows_path("${SHPCONV_EXE}" exeWindows)
execute_process(COMMAND ${emulator} cmd /c "${exeWindows}" convert *.shp -d out
                WORKING_DIRECTORY "${wild}" INPUT_FILE /dev/null RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
list_files("${wild}/out" wildFiles)
if(NOT status EQUAL 0 OR NOT wildFiles STREQUAL "TOWER.glb;cottage-packed.glb;cottage.glb")
  string(APPEND failures "cmd /c shpconv convert *.shp -d out: exit ${status}, wrote [${wildFiles}]\n${err}\n")
endif()
string(REGEX MATCHALL "[^\n]+ -> " order "${out}")
if(NOT order STREQUAL "cottage-packed.shp -> ;cottage.shp -> ;TOWER.SHP -> ")
  string(APPEND failures "*.shp: converted in the order [${order}]\n")
endif()
expect_same_as_native("${wild}/out/cottage.glb" "*.shp")
execute_process(COMMAND ${emulator} cmd /c "${exeWindows}" convert c?ttage.sh? *.none -d none
                WORKING_DIRECTORY "${wild}" INPUT_FILE /dev/null RESULT_VARIABLE status
                ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "no file matches \\*\\.none" OR EXISTS "${wild}/none")
  string(APPEND failures "*.none: exit ${status}\n${err}\n")
endif()

# Files dropped on the exe: each converted beside itself to .glb.
set(drop "${WORK_DIR}/drop zone")
file(MAKE_DIRECTORY "${drop}")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${drop}")
windows_path("${drop}" dropWindows)
run_exe("${WORK_DIR}" "${dropWindows}\\cottage.shp" "${dropWindows}\\cottage-packed.shp")
if(NOT status EQUAL 0 OR NOT EXISTS "${drop}/cottage-packed.glb")
  string(APPEND failures "dropped files: exit ${status}\n${err}\n")
endif()
expect_same_as_native("${drop}/cottage.glb" "dropped cottage.shp")
# A word that is no file is no drop: the usual usage error.
run_exe("${WORK_DIR}" "${dropWindows}\\cottage.shp" nothing-here.shp)
if(NOT status EQUAL 2)
  string(APPEND failures "a word with a dropped file: exit ${status}\n${err}\n")
endif()
# A full path that is gone: named, before anything is converted.
file(REMOVE "${drop}/cottage-packed.glb")
run_exe("${WORK_DIR}" "${dropWindows}\\cottage-packed.shp" "${dropWindows}\\gone.shp")
if(NOT status EQUAL 1 OR NOT err MATCHES "gone.shp: no such file or folder" OR
   EXISTS "${drop}/cottage-packed.glb")
  string(APPEND failures "a drop with a missing path: exit ${status}\n${err}\n")
endif()
# Dropped again: the .glb there is kept, the new one is "cottage (2).glb",
# and the result line says so.
file(WRITE "${drop}/cottage.glb" "the user's own")
run_exe("${WORK_DIR}" "${dropWindows}\\cottage.shp")
file(READ "${drop}/cottage.glb" kept)
if(NOT status EQUAL 0 OR NOT kept STREQUAL "the user's own" OR
   NOT out MATCHES "-> [^\n]*cottage \\(2\\)\\.glb: [^\n]*\\(cottage\\.glb was there already and is kept\\)")
  string(APPEND failures "a drop onto an existing output: exit ${status}\n${out}${err}\n")
endif()
expect_same_as_native("${drop}/cottage (2).glb" "dropped again")
# A dropped folder: each .shp below it converted beside itself.
file(MAKE_DIRECTORY "${drop}/game/cars")
file(COPY "${EXAMPLES_DIR}/" DESTINATION "${drop}/game/cars")
file(RENAME "${drop}/game/cars/cottage.shp" "${drop}/game/cars/COTTAGE.SHP")
run_exe("${WORK_DIR}" "${dropWindows}\\game")
list_files("${drop}/game" gameFiles)
list(FILTER gameFiles INCLUDE REGEX "\\.glb$")
if(NOT status EQUAL 0 OR NOT gameFiles STREQUAL "cars/COTTAGE.glb;cars/cottage-packed.glb")
  string(APPEND failures "a dropped folder: exit ${status}, wrote [${gameFiles}]\n${err}\n")
endif()
expect_same_as_native("${drop}/game/cars/COTTAGE.glb" "dropped folder")

# /? as Windows programs take it.
foreach(arguments "/?" "-?" "convert;/?" "convert;-?")
  run_exe("${WORK_DIR}" ${arguments})
  if(NOT status EQUAL 0 OR NOT out MATCHES "Usage: ")
    string(APPEND failures "shpconv ${arguments}: exit ${status}\n${out}${err}\n")
  endif()
endforeach()

# -d "out dir\" -f obj reaches the program as one argument with a quote in
# it; wine passes an argument with a quote the same way.
run_exe("${WORK_DIR}/native" convert cottage.shp -d "out dir\" -f obj")
if(NOT status EQUAL 2 OR NOT err MATCHES "a backslash before a closing quote" OR
   NOT err MATCHES "\\(\"out dir\\\\\\\\\"\\)")
  string(APPEND failures "a trailing backslash before a quote: exit ${status}\n${err}\n")
endif()

# The same name in another letter case is the same file on Windows.
run_exe("${WORK_DIR}/native" convert cottage.shp COTTAGE.SHP -d case)
if(NOT status EQUAL 1 OR NOT err MATCHES "COTTAGE.glb is already written by this run for cottage.shp")
  string(APPEND failures "cottage.shp COTTAGE.SHP: exit ${status}\n${err}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
