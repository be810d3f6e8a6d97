# Writes ZIP: the folder io_import_shp/ with the add-on's Python files, its
# extension manifest with this build's version, bl_info with the same
# version, the native libraries LIBRARIES (stripped with STRIP, a .dll with
# STRIP_DLL) and the licence texts in LICENCES (LICENSE as LICENSE.txt).
# Run as: cmake -DSOURCE_DIR= -DSTAGE_DIR= -DZIP= -DLIBRARIES= -DVERSION=
#         [-DSTRIP=] [-DSTRIP_DLL=] [-DLICENCES=] -P PackAddon.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var SOURCE_DIR STAGE_DIR ZIP LIBRARIES VERSION)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(addon ${STAGE_DIR}/io_import_shp)
file(REMOVE_RECURSE ${STAGE_DIR})
file(MAKE_DIRECTORY ${addon})

# Replaces the one match of `regex` in `file`, or stops: a manifest or
# bl_info that no longer has the field must not go out with a stale one.
function(replace_once file regex replacement)
  file(READ ${file} text)
  string(REGEX MATCHALL "${regex}" matches "${text}")
  list(LENGTH matches count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${file}: expected one match of ${regex}, found ${count}")
  endif()
  string(REGEX REPLACE "${regex}" "${replacement}" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(GLOB sources ${SOURCE_DIR}/*.py)
file(COPY ${sources} ${SOURCE_DIR}/blender_manifest.toml DESTINATION ${addon})

string(REPLACE "." ", " version_tuple "${VERSION}")
replace_once(${addon}/blender_manifest.toml "\nversion = \"[^\"]*\"" "\nversion = \"${VERSION}\"")
replace_once(${addon}/__init__.py "\"version\": \\([0-9, ]*\\)" "\"version\": (${version_tuple})")

foreach(library IN LISTS LIBRARIES)
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "the library ${library} is missing")
  endif()
  get_filename_component(library_name ${library} NAME)
  file(COPY ${library} DESTINATION ${addon})
  set(strip ${STRIP})
  if(library_name MATCHES "[.]dll$")
    set(strip ${STRIP_DLL})
  endif()
  if(strip)
    execute_process(COMMAND ${strip} --strip-unneeded ${addon}/${library_name}
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "${strip} failed on ${library_name}")
    endif()
  endif()
endforeach()
foreach(licence IN LISTS LICENCES)
  get_filename_component(licence_name ${licence} NAME)
  if(licence_name STREQUAL "LICENSE")
    # Where Blender's extension platform and a user look for it.
    configure_file(${licence} ${addon}/LICENSE.txt COPYONLY)
  else()
    file(COPY ${licence} DESTINATION ${addon}/licences)
  endif()
endforeach()

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip io_import_shp
                WORKING_DIRECTORY ${STAGE_DIR} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
