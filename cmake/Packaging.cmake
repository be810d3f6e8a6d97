# Release packages (cmake --build <dir> --target package): the native build
# gives a .tar.gz with shpconv, the Windows build a .zip with the plug-in and
# shpconv.exe for host users. Only what a user runs goes in, with the notices
# of the libraries built into it; test programs have no install rules.
set(SHP_LICENCE_DIR ${PROJECT_SOURCE_DIR}/docs/licences)
# Built into shpconv (header-only or static).
set(SHP_SHPCONV_LICENCES ${SHP_LICENCE_DIR}/CLI11.txt ${SHP_LICENCE_DIR}/nlohmann-json.txt
                         ${SHP_LICENCE_DIR}/stb.txt)

if(WIN32)
  # Everything in one folder: the DLL goes into the host's plug-in folder,
  # shpconv.exe anywhere. The DLL's import library is of no use there.
  if(TARGET QuivermothShp)
    install(TARGETS QuivermothShp RUNTIME DESTINATION . ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
  endif()
  set(SHP_LICENCES ${SHP_LICENCE_DIR}/gcc-runtime.txt ${SHP_LICENCE_DIR}/winpthreads.txt)
  if(TARGET shpconv)
    install(TARGETS shpconv RUNTIME DESTINATION .)
    list(APPEND SHP_LICENCES ${SHP_SHPCONV_LICENCES})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.txt DESTINATION . RENAME README.txt)
  # The Blender add-on with the 64-bit shpimport.dll comes from the win64
  # build: `cmake --build --preset win64 --target blender_addon` before this
  # package. Empty leaves it out.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(SHP_BLENDER_ADDON_ZIP ${PROJECT_SOURCE_DIR}/build-win64/blender/io_import_shp.zip
        CACHE FILEPATH "The Blender add-on zip of the win64 build, for the release zip")
    if(SHP_BLENDER_ADDON_ZIP)
      install(CODE "
        if(NOT EXISTS \"${SHP_BLENDER_ADDON_ZIP}\")
          message(FATAL_ERROR \"${SHP_BLENDER_ADDON_ZIP} is missing: build it with \"
                  \"cmake --build --preset win64 --target blender_addon, or configure \"
                  \"with -DSHP_BLENDER_ADDON_ZIP= to leave the add-on out\")
        endif()")
      install(FILES ${SHP_BLENDER_ADDON_ZIP} DESTINATION blender)
    endif()
  endif()
  install(FILES ${SHP_LICENCES} DESTINATION licences)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licences RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  if(TARGET shpconv)
    install(TARGETS shpconv RUNTIME DESTINATION bin)
    install(FILES ${SHP_SHPCONV_LICENCES} DESTINATION share/doc/quivermoth-shp/licences)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/quivermoth-shp)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/quivermoth-shp/licences)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SHP model import: host plug-in and shpconv converter")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# Without the debug information of RelWithDebInfo builds.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
