# Fails when the table of folders and targets in docs/architecture.md no
# longer says what the build makes. Run as:
#   cmake -DSOURCE_DIR=<repo> -P CheckArchitectureTable.cmake
# Every folder with a CMakeLists.txt has a row (but the test, benchmark and
# fuzz folders); a row names, in backquotes, every target its folder's
# CMake files make (the _win32 forms of a PLUGIN_FORM layer aside), and
# nothing else in that column; each namespace it names is opened by a
# source of the folder, and each link it names is written in the folder's
# CMake files.
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(NOT_IN_TABLE tests bench fuzz)

file(STRINGS ${SOURCE_DIR}/docs/architecture.md rows REGEX "^\\| `[^`]+/` \\|")
if(NOT rows)
  message(FATAL_ERROR "docs/architecture.md has no table of folders")
endif()

# The backquoted names of a cell; paths and file names (with / or .) are
# not names of targets, namespaces or links.
function(names_of cell out)
  string(REGEX MATCHALL "`[^`]+`" quoted "${cell}")
  set(names)
  foreach(item IN LISTS quoted)
    string(REPLACE "`" "" item "${item}")
    if(NOT item MATCHES "[/.]")
      list(APPEND names ${item})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(problems "")
set(listed_folders)
foreach(row IN LISTS rows)
  # Columns: folder, targets, namespace, links.
  string(REGEX REPLACE "^\\|(.*)\\|$" "\\1" row "${row}")
  # A ; would split the list of cells.
  string(REPLACE ";" "," row "${row}")
  string(REPLACE "|" ";" cells "${row}")
  list(TRANSFORM cells STRIP)
  list(LENGTH cells count)
  if(NOT count EQUAL 4)
    string(APPEND problems "  a row without four columns: ${row}\n")
    continue()
  endif()
  list(GET cells 0 folder_cell)
  list(GET cells 1 targets_cell)
  list(GET cells 2 namespace_cell)
  list(GET cells 3 links_cell)
  string(REGEX REPLACE "^`([^`/]+)/`$" "\\1" folder "${folder_cell}")
  list(APPEND listed_folders ${folder})
  if(NOT EXISTS ${SOURCE_DIR}/${folder}/CMakeLists.txt)
    string(APPEND problems "  ${folder}/: no such folder with a CMakeLists.txt\n")
    continue()
  endif()

  file(GLOB_RECURSE cmake_files ${SOURCE_DIR}/${folder}/CMakeLists.txt
       ${SOURCE_DIR}/${folder}/*.cmake)
  set(cmake_text "")
  foreach(cmake_file IN LISTS cmake_files)
    if(NOT cmake_file MATCHES "/node_modules/")
      file(READ ${cmake_file} content)
      string(APPEND cmake_text "${content}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "(shp_layer|add_library|add_executable|add_custom_target)\\([ \t\n]*[A-Za-z0-9_-]+"
         made "${cmake_text}")
  list(TRANSFORM made REPLACE ".*\\([ \t\n]*" "")
  list(REMOVE_DUPLICATES made)

  names_of("${targets_cell}" named)
  foreach(target IN LISTS made)
    if(NOT target IN_LIST named)
      string(APPEND problems "  ${folder}/ makes ${target}, which its row does not name\n")
    endif()
  endforeach()
  foreach(target IN LISTS named)
    if(NOT target IN_LIST made)
      string(APPEND problems "  the row of ${folder}/ names ${target}, which the folder does not make\n")
    endif()
  endforeach()

  names_of("${links_cell}" links)
  foreach(link IN LISTS links)
    if(NOT cmake_text MATCHES "[^A-Za-z0-9_]${link}[^A-Za-z0-9_]")
      string(APPEND problems "  the row of ${folder}/ links ${link}, which its CMake files do not name\n")
    endif()
  endforeach()

  names_of("${namespace_cell}" namespaces)
  if(namespaces)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/node_modules/")
    foreach(namespace IN LISTS namespaces)
      set(found FALSE)
      foreach(source IN LISTS sources)
        file(STRINGS ${source} opening REGEX "^namespace ${namespace}(::[a-z_:]+)? {")
        if(opening)
          set(found TRUE)
          break()
        endif()
      endforeach()
      if(NOT found)
        string(APPEND problems "  no source of ${folder}/ opens namespace ${namespace}\n")
      endif()
    endforeach()
  endif()
endforeach()

file(GLOB folder_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/CMakeLists.txt)
foreach(folder_file IN LISTS folder_files)
  get_filename_component(folder ${folder_file} DIRECTORY)
  if(NOT folder IN_LIST listed_folders AND NOT folder IN_LIST NOT_IN_TABLE AND
     NOT folder MATCHES "^build")
    string(APPEND problems "  ${folder}/ has a CMakeLists.txt but no row\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "docs/architecture.md's table does not match the build:\n${problems}")
endif()
list(LENGTH rows row_count)
message(STATUS "architecture table: ${row_count} folders, as the build makes them")
