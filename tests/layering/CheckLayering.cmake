# Fails when a product source includes a header of a folder it may not
# depend on, or when the units of one folder include each other in a
# circle. Run as: cmake -DSOURCE_DIR=<repo> -P CheckLayering.cmake
#
# The product's folders and what each may include besides itself. The
# import depends one way, plugin -> convert -> shp -> platform with convert
# -> host; the host stand-in knows only the host's interface. Above them,
# the faces reach the import only through fileimport/ (FACE_SOURCES); the
# tests, benchmarks, fuzz targets and fixture generators are not checked.
cmake_minimum_required(VERSION 3.20)

set(ALLOWED_plugin convert shp platform host)
set(ALLOWED_convert shp platform host)
set(ALLOWED_shp platform)
set(ALLOWED_platform)
set(ALLOWED_host)
set(ALLOWED_hoststandin host)
# The writers make bytes from the stand-in's plain data alone.
set(ALLOWED_writers hoststandin host)
# The import of one file for hosts other than the modeller sits on them all.
set(ALLOWED_fileimport convert shp platform host hoststandin writers)
# Test support serves every test but stands on no program.
set(ALLOWED_testsupport plugin convert shp platform host hoststandin writers fileimport)
set(CHECKED_FOLDERS plugin convert shp platform host hoststandin writers fileimport testsupport)
# Folders above every product folder, free to include any of them: the
# programs and libraries that host the import, and their tests.
set(ABOVE_FOLDERS tools tests bench fuzz examples cmake docs shpimport blender web)

# The faces: the sources of shpconv, the C library and the web module. They
# may include fileimport/, the stand-in's plain data and the writers', but
# nothing of the import itself.
set(FACE_SOURCES tools/shpconv/*.h tools/shpconv/*.cpp tools/shpconv/*/*.h tools/shpconv/*/*.cpp
    shpimport/*.h shpimport/*.cpp web/WebConversion.* web/WebExports.cpp)
set(FACE_FORBIDDEN shp convert platform plugin)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# A folder with sources that is in neither list would go unchecked.
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${entry} OR entry MATCHES "^(\\.|build)" OR
     entry IN_LIST CHECKED_FOLDERS OR entry IN_LIST ABOVE_FOLDERS)
    continue()
  endif()
  file(GLOB_RECURSE stray ${SOURCE_DIR}/${entry}/*.h ${SOURCE_DIR}/${entry}/*.cpp)
  if(stray)
    message(FATAL_ERROR "${entry}/ holds sources but is not in the layering table")
  endif()
endforeach()

set(violations "")
set(files_checked 0)
foreach(folder IN LISTS CHECKED_FOLDERS)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR files_checked "${files_checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      # A name without a folder is a header beside the source.
      if(NOT header MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" target "${header}")
      if(target STREQUAL folder OR target IN_LIST ALLOWED_${folder})
        continue()
      endif()
      string(APPEND violations "  ${source} includes \"${header}\" (${folder} -> ${target})\n")
    endforeach()
  endforeach()
endforeach()

list(TRANSFORM FACE_SOURCES PREPEND ${SOURCE_DIR}/)
file(GLOB face_sources RELATIVE ${SOURCE_DIR} ${FACE_SOURCES})
if(NOT face_sources)
  message(FATAL_ERROR "no face sources found under ${SOURCE_DIR}")
endif()
foreach(source IN LISTS face_sources)
  math(EXPR files_checked "${files_checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX REPLACE "/.*" "" target "${header}")
    if(header MATCHES "/" AND target IN_LIST FACE_FORBIDDEN)
      string(APPEND violations "  ${source} includes \"${header}\" (a face past fileimport/)\n")
    endif()
  endforeach()
endforeach()

if(files_checked EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(violations)
  message(FATAL_ERROR "Includes across the layers:\n${violations}")
endif()
message(STATUS "layering: ${files_checked} files, no include across the layers")

# No include circle inside a folder either: a header and its source count
# as one unit (Foo.h, Foo.cpp, FooPosix.cpp, FooWindows.cpp), and a unit may
# not reach itself through the headers of its folder that it includes.
set(circles "")
foreach(folder IN LISTS CHECKED_FOLDERS)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/${folder}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  set(units)
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "(Posix|Windows)?\\.(h|cpp)$" "" unit "${source}")
    string(MAKE_C_IDENTIFIER "${unit}" key)
    list(APPEND units ${unit})
    file(STRINGS ${SOURCE_DIR}/${folder}/${source} includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"${folder}/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"${folder}/([^\"]*)\\.h\".*" "\\1" used
             "${line}")
      if(NOT used STREQUAL unit)
        list(APPEND uses_${key} ${used})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES units)
  foreach(unit IN LISTS units)
    # Every unit that `unit` reaches; a circle when it reaches itself.
    string(MAKE_C_IDENTIFIER "${unit}" key)
    set(reached)
    set(frontier ${uses_${key}})
    while(frontier)
      list(POP_FRONT frontier next)
      if(next IN_LIST reached)
        continue()
      endif()
      list(APPEND reached ${next})
      string(MAKE_C_IDENTIFIER "${next}" next_key)
      list(APPEND frontier ${uses_${next_key}})
    endwhile()
    if(unit IN_LIST reached)
      string(APPEND circles "  ${folder}/${unit} includes itself through ${folder}/\n")
    endif()
  endforeach()
  foreach(unit IN LISTS units)
    string(MAKE_C_IDENTIFIER "${unit}" key)
    unset(uses_${key})
  endforeach()
endforeach()
if(circles)
  message(FATAL_ERROR "Include circles inside a folder:\n${circles}")
endif()
message(STATUS "layering: no include circle inside a folder")
