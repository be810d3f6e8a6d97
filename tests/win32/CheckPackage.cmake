# Checks the release zip as a host user unpacks it: one folder named after
# the package holding exactly the DLL, shpconv.exe, README.txt, the Blender
# add-on and the licences; the DLL and the exe 32-bit, the add-on with its
# 64-bit shpimport.dll.
#   cmake -DZIP=... -DNAME=QuivermothShp-<version>-win32 -DWORK_DIR=...
#         -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS ${ZIP})
  message(FATAL_ERROR "${ZIP} is missing: build the package first (--target package)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
list(SORT found)
set(expected QuivermothShp.dll README.txt blender/io_import_shp.zip licences/CLI11.txt
             licences/LICENSE.txt licences/gcc-runtime.txt licences/nlohmann-json.txt
             licences/stb.txt licences/winpthreads.txt shpconv.exe)
list(TRANSFORM expected PREPEND ${NAME}/)
list(SORT expected)
set(failures "")
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found_lines "${found}")
  string(APPEND failures "the zip holds\n  ${found_lines}\n")
endif()

# The machine field of the PE header: 014c for x86, 8664 for x86-64.
function(expect_machine file machine)
  file(READ ${file} offset HEX OFFSET 60 LIMIT 4)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" offset "${offset}")
  math(EXPR offset "0x${offset} + 4")
  file(READ ${file} found HEX OFFSET ${offset} LIMIT 2)
  string(REGEX REPLACE "(..)(..)" "\\2\\1" found "${found}")
  if(NOT found STREQUAL machine)
    string(APPEND failures "${file}: PE machine ${found}, expected ${machine}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
set(root ${WORK_DIR}/${NAME})
if(failures STREQUAL "")
  expect_machine(${root}/QuivermothShp.dll 014c)
  expect_machine(${root}/shpconv.exe 014c)
  set(addon ${WORK_DIR}/addon)
  file(MAKE_DIRECTORY ${addon})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${root}/blender/io_import_shp.zip
                  WORKING_DIRECTORY ${addon})
  if(EXISTS ${addon}/io_import_shp/shpimport.dll)
    expect_machine(${addon}/io_import_shp/shpimport.dll 8664)
  else()
    string(APPEND failures "the add-on holds no io_import_shp/shpimport.dll\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${ZIP}:\n${failures}")
endif()
