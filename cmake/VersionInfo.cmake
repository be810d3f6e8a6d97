# shp_version_info(TARGET DESCRIPTION text [MANIFEST file]): compiles a
# version resource into the Windows binary TARGET (FileVersion and
# ProductVersion from the project's version, its names and copyright) and,
# for a program, its application manifest (a template: @SHP_MANIFEST_VERSION@
# is the version in the manifest's four-part form).
function(shp_version_info target)
  cmake_parse_arguments(arg "" "DESCRIPTION;MANIFEST" "" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(SHP_RC_FILE_TYPE 0x1)
  else()
    set(SHP_RC_FILE_TYPE 0x2)
  endif()
  set(SHP_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(SHP_RC_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
  set(SHP_RC_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
  set(SHP_RC_MANIFEST_LINE "")
  if(arg_MANIFEST)
    set(SHP_MANIFEST_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${arg_MANIFEST} ${manifest} @ONLY)
    # Resource 1 of type 24: the manifest Windows reads when it starts a
    # program.
    set(SHP_RC_MANIFEST_LINE "1 24 \"${manifest}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  target_sources(${target} PRIVATE ${rc})
  if(arg_MANIFEST)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  endif()
endfunction()
