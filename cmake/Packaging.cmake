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
  # README.txt with this version and Windows' CR LF line ends, for Notepad.
  configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  # The Blender add-on, whose one zip holds the 64-bit libraries of Linux
  # and Windows: this same source tree built natively (Linux x86-64) inside
  # this build (target blender_addon, which builds the DLL in turn), every
  # time this build runs, so that the zip always holds the current sources
  # (the inner build redoes only what changed). OFF leaves the add-on out.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    option(SHP_BLENDER_ADDON "Build the Blender add-on (Linux and 64-bit Windows) into the release zip" ON)
    if(SHP_BLENDER_ADDON)
      include(ExternalProject)
      set(addon_dir ${CMAKE_BINARY_DIR}/addon-native)
      set(addon_zip ${addon_dir}/blender/io_import_shp.zip)
      if(CMAKE_GENERATOR MATCHES "Makefiles")
        # Through make itself, so that the inner build shares the jobs of -j.
        set(addon_build $(MAKE) blender_addon)
      else()
        set(addon_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target blender_addon)
      endif()
      # The host's own compilers: no toolchain file.
      ExternalProject_Add(blender_addon_native
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${addon_dir}
        PREFIX ${CMAKE_BINARY_DIR}/addon-native-project
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSHP_TOOLS=OFF -DSHP_TESTS=OFF -DSHP_BENCH=OFF
        BUILD_COMMAND ${addon_build}
        INSTALL_COMMAND ""
        BUILD_ALWAYS TRUE
        BUILD_BYPRODUCTS ${addon_zip})
      install(FILES ${addon_zip} DESTINATION blender)
    endif()
  endif()
  # Every text of the zip with CR LF, as README.txt: the licences as well,
  # which Notepad before Windows 10 shows as one long line otherwise.
  set(licence_texts ${CMAKE_BINARY_DIR}/package-texts/licences)
  file(REMOVE_RECURSE ${licence_texts})
  foreach(licence ${SHP_LICENCES} ${PROJECT_SOURCE_DIR}/LICENSE)
    get_filename_component(name ${licence} NAME)
    if(name STREQUAL "LICENSE")
      set(name LICENSE.txt)
    endif()
    file(READ ${licence} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${licence_texts}/${name} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})
  endforeach()
  install(DIRECTORY ${licence_texts}/ DESTINATION licences)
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
