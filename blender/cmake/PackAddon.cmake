# Writes ZIP: the folder io_import_shp/ with the add-on's Python files, its
# extension manifest with this build's version and platform, bl_info with the
# same version, the native library LIBRARY and the notices in LICENCES.
# Run as: cmake -DSOURCE_DIR= -DSTAGE_DIR= -DZIP= -DLIBRARY= -DVERSION=
#         -DPLATFORM= [-DSTRIP=] [-DLICENCES=] -P PackAddon.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var SOURCE_DIR STAGE_DIR ZIP LIBRARY VERSION PLATFORM)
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
replace_once(${addon}/blender_manifest.toml "\nplatforms = [^\n]*" "\nplatforms = [\"${PLATFORM}\"]")
replace_once(${addon}/__init__.py "\"version\": \\([0-9, ]*\\)" "\"version\": (${version_tuple})")

get_filename_component(library_name ${LIBRARY} NAME)
file(COPY ${LIBRARY} DESTINATION ${addon})
if(STRIP)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${addon}/${library_name}
                  RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${library_name}")
  endif()
endif()
if(LICENCES)
  file(COPY ${LICENCES} DESTINATION ${addon}/licences)
endif()

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip io_import_shp
                WORKING_DIRECTORY ${STAGE_DIR} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
