# shpconv.exe under wine against native shpconv from the same sources: the
# same command in two copies of one folder, one for each, must give the
# same exit code, the same messages (the console's CRLF aside) and the same
# files, byte for byte. Then what only Windows has: drive letters and
# backslashes, and a folder name in the ANSI code page.
#   cmake -DEMULATOR=a|b -DSHPCONV_EXE=... -DSHPCONV=... -DEXAMPLES_DIR=...
#         -DBENCH_DIR=... -DWINE_PREFIX=... -DWORK_DIR=... -P ShpconvExeMatchesNative.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
foreach(program "${SHPCONV}" "${SHPCONV_EXE}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "${program} not found")
  endif()
endforeach()
set(large "${BENCH_DIR}/large-packed.shp")
if(NOT EXISTS "${large}")
  message(FATAL_ERROR "${large} not found (SHP_BENCH_DIR)")
endif()

# The private directories under the wine user's temporary folder: every
# run must remove its own.
function(private_dirs result)
  file(GLOB dirs LIST_DIRECTORIES true "${WINE_PREFIX}/drive_c/users/*/Temp/shpconv-*"
       "${WINE_PREFIX}/drive_c/users/*/AppData/Local/Temp/shpconv-*")
  set(${result} "${dirs}" PARENT_SCOPE)
endfunction()
private_dirs(dirsBefore)

set(failures "")
set(native "${WORK_DIR}/native")
set(exe "${WORK_DIR}/exe")
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(side "${native}" "${exe}")
  file(MAKE_DIRECTORY "${side}/my models")
  file(GLOB examples "${EXAMPLES_DIR}/*")
  file(COPY ${examples} "${large}" DESTINATION "${side}")
  file(COPY ${examples} DESTINATION "${side}/my models")
  file(WRITE "${side}/broken.shp" "nope")
  # What no output may replace: an input under an output's name, and a
  # directory where a set's file goes.
  file(COPY_FILE "${EXAMPLES_DIR}/cottage.shp" "${side}/y.bin")
  file(MAKE_DIRECTORY "${side}/folder.glb" "${side}/blocked_stone.png")
endforeach()

string(REPLACE "/" "\\" windowsExe "Z:${exe}")

# Runs `shpconv ARGN` in both folders and compares how it ended and what it said.
# With `runEnvironment` set (VAR=value...), both run with it; with
# `systemReasons` set, stderr holds the system's own words, which differ, and
# is not compared.
function(run_both)
  set(environment "")
  if(runEnvironment)
    set(environment ${CMAKE_COMMAND} -E env ${runEnvironment})
  endif()
  execute_process(COMMAND ${environment} "${SHPCONV}" ${ARGN} WORKING_DIRECTORY "${native}"
                  RESULT_VARIABLE nativeStatus OUTPUT_VARIABLE nativeOut ERROR_VARIABLE nativeErr)
  execute_process(COMMAND ${environment} ${emulator} "${SHPCONV_EXE}" ${ARGN}
                  WORKING_DIRECTORY "${exe}"
                  RESULT_VARIABLE exeStatus OUTPUT_VARIABLE exeOut ERROR_VARIABLE exeErr)
  string(REPLACE "\r\n" "\n" exeOut "${exeOut}")
  string(REPLACE "\r\n" "\n" exeErr "${exeErr}")
  # The wine launcher's own first-run notice is not shpconv's.
  string(REGEX REPLACE "wine-run: [^\n]*\n?" "" exeErr "${exeErr}")
  # Absolute paths (of textures not found) name each side's own folder, on
  # Windows as Z:\...\exe\NAME.
  string(REPLACE "${native}/" "<folder>/" nativeErr "${nativeErr}")
  string(REPLACE "${windowsExe}\\" "<folder>/" exeErr "${exeErr}")
  set(what "shpconv ${ARGN}")
  if(NOT nativeStatus STREQUAL exeStatus)
    string(APPEND failures "${what}: exit ${exeStatus}, native ${nativeStatus}\n${exeErr}\n")
  endif()
  if(NOT nativeOut STREQUAL exeOut)
    string(APPEND failures "${what}: stdout\n${exeOut}\nnative:\n${nativeOut}\n")
  endif()
  if(NOT nativeErr STREQUAL exeErr AND NOT systemReasons)
    string(APPEND failures "${what}: stderr\n${exeErr}\nnative:\n${nativeErr}\n")
  endif()
  message(STATUS "${what}: exit ${exeStatus}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(input cottage.shp cottage-packed.shp large-packed.shp)
  foreach(format glb gltf obj)
    run_both(convert ${input} -f ${format})
  endforeach()
  run_both(info --json ${input})
endforeach()
run_both(info cottage-packed.shp)
run_both(convert cottage.shp cottage-packed.shp -o one.glb)
run_both(unpack cottage-packed.shp unpacked.shp)
run_both(unpack cottage-packed.shp unpacked.shp)
run_both(unpack cottage-packed.shp unpacked.shp --force)
run_both(unpack cottage-packed.shp ./cottage-packed.shp --force)
# The encoder gives the same bytes on both (32-bit and 64-bit builds).
run_both(pack cottage.shp packed.shp)
run_both(pack --fast cottage.shp packed-fast.shp)
run_both(pack cottage.shp packed.shp)
run_both(pack cottage-packed.shp repacked.shp)
run_both(pack cottage.shp ./cottage.shp --force)
run_both(pack cottage.shp folder.glb --force)
run_both(unpack large-packed.shp large.shp)
run_both(pack large.shp large-repacked.shp)
run_both(convert y.bin -o y.gltf --force -q)
run_both(convert cottage.shp -o folder.glb --force -q)
run_both(convert cottage.shp -o blocked.gltf --force -q)
# A set whose last move fails: the older set stays as it was, with no
# temporary or second name beside it (the file lists are compared below).
run_both(convert cottage.shp -o older.gltf -q)
set(runEnvironment SHPCONV_TEST_LOSE_TEMPORARY=older_roof_tiles.png)
set(systemReasons TRUE)
run_both(convert cottage.shp -o older.gltf --force -q)
run_both(convert cottage-packed.shp -o older.gltf --force -q)
unset(runEnvironment)
unset(systemReasons)
run_both(convert cottage.shp -f obj)
run_both(info broken.shp)
run_both(convert broken.shp cottage.shp -f gltf --force)
run_both(convert "my models/cottage-packed.shp" -o "my models/the cottage.gltf" --drop-debris)
# -q: the summary would show OUTDIR joined with "\" on Windows.
run_both(convert cottage.shp "my models/cottage-packed.shp" large-packed.shp -d "out dir" -f obj -q)
# Several files at once, a failing one among them.
run_both(convert broken.shp cottage.shp large-packed.shp "my models/cottage-packed.shp" -d jobs
         -f gltf -q -j 3)

# Every file either side wrote must be on the other, with the same bytes.
file(GLOB_RECURSE nativeFiles RELATIVE "${native}" "${native}/*")
file(GLOB_RECURSE exeFiles RELATIVE "${exe}" "${exe}/*")
list(SORT nativeFiles)
list(SORT exeFiles)
if(NOT nativeFiles STREQUAL exeFiles)
  string(APPEND failures "files: [${exeFiles}]\nnative: [${nativeFiles}]\n")
endif()
set(compared 0)
foreach(name IN LISTS nativeFiles)
  if(EXISTS "${exe}/${name}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${native}/${name}" "${exe}/${name}"
                    RESULT_VARIABLE different)
    if(different)
      string(APPEND failures "${name} differs\n")
    endif()
    math(EXPR compared "${compared} + 1")
  endif()
endforeach()
message(STATUS "${compared} files compared")

# A drive letter and backslashes: wine shows the root as Z:.
file(MAKE_DIRECTORY "${exe}/drive")
execute_process(
  COMMAND ${emulator} "${SHPCONV_EXE}" convert "${windowsExe}\\cottage.shp"
          -o "${windowsExe}\\drive\\cottage.glb" -q
  RESULT_VARIABLE status ERROR_VARIABLE err)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${native}/cottage.glb"
                        "${exe}/drive/cottage.glb" RESULT_VARIABLE different)
if(NOT status EQUAL 0 OR different)
  string(APPEND failures "${windowsExe}\\cottage.shp: exit ${status}, output differs: ${different}\n${err}\n")
endif()

# A folder named with a Latin-1 letter, which also has an ANSI form (code
# page 1252) for the loader.
set(accented "${exe}/modèle")
file(MAKE_DIRECTORY "${accented}")
file(COPY ${examples} DESTINATION "${accented}")
execute_process(
  COMMAND ${emulator} "${SHPCONV_EXE}" convert "modèle/cottage.shp" -f gltf -q
  WORKING_DIRECTORY "${exe}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  string(APPEND failures "modèle/cottage.shp: exit ${status}\n${err}\n")
endif()
foreach(name cottage.gltf cottage.bin cottage_stone.png cottage_planks.png cottage_roof_tiles.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${native}/${name}"
                          "${accented}/${name}" RESULT_VARIABLE different)
  if(different)
    string(APPEND failures "modèle/${name} differs from native ${name}\n")
  endif()
endforeach()
execute_process(
  COMMAND ${emulator} "${SHPCONV_EXE}" info "modèle/none.shp"
  WORKING_DIRECTORY "${exe}" RESULT_VARIABLE status ERROR_VARIABLE err)
# The message names the path as typed, in UTF-8 off a console.
string(FIND "${err}" "modèle" typed)
if(NOT status EQUAL 1 OR typed EQUAL -1)
  string(APPEND failures "modèle/none.shp: exit ${status}, message:\n${err}\n")
endif()

private_dirs(dirsAfter)
if(NOT dirsBefore STREQUAL dirsAfter)
  string(APPEND failures "private directories left: [${dirsAfter}], before [${dirsBefore}]\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
