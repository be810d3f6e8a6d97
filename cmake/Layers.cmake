# How a product folder states its layer: one static library of its sources,
# linked to the layers below it and nothing else.
#
# The 32-bit Windows build also makes the plug-in DLL, whose import runs
# over the real Win32 calls with the object layout an MSVC-built host
# expects. There every layer of the import (platform, shp, convert, plugin)
# is built a second time as NAME_win32, over the _win32 forms of the layers
# below, while shpconv.exe and the tests keep the stand-in forms.

# SHP_PLUGIN_BUILD: whether this build makes QuivermothShp.dll. The host
# loads the 32-bit one alone; a 64-bit build of it exists for its Windows
# tests, which then run under wine64 where no 32-bit program can run.
option(SHP_PLUGIN_TESTS_WIN64
       "In a 64-bit Windows build: the plug-in DLL and its Windows tests, not shpimport" OFF)
if(WIN32 AND (CMAKE_SIZEOF_VOID_P EQUAL 4 OR SHP_PLUGIN_TESTS_WIN64))
  set(SHP_PLUGIN_BUILD TRUE)
else()
  set(SHP_PLUGIN_BUILD FALSE)
endif()

# Builds `target` with the -win32 mingw compilers that the toolchain names,
# through a launcher that swaps them in for the configured -posix ones: the
# DLL's code and runtime then need nothing newer than Windows XP.
function(shp_use_plugin_compiler target)
  set(swap ${PROJECT_SOURCE_DIR}/cmake/UsePluginCompiler.sh)
  set_target_properties(${target} PROPERTIES
    C_COMPILER_LAUNCHER "${swap};${SHP_PLUGIN_C_COMPILER}"
    CXX_COMPILER_LAUNCHER "${swap};${SHP_PLUGIN_CXX_COMPILER}"
    CXX_LINKER_LAUNCHER "${swap};${SHP_PLUGIN_CXX_COMPILER}")
endfunction()

# shp_layer(NAME SOURCES file... [LAYERS target...] [LIBRARIES target...] [PLUGIN_FORM])
# LAYERS are our own layers below; LIBRARIES third-party or system ones.
# PLUGIN_FORM: the layer is part of the plug-in's import and gets NAME_win32.
function(shp_layer name)
  cmake_parse_arguments(arg "PLUGIN_FORM" "" "SOURCES;LAYERS;LIBRARIES" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LAYERS} ${arg_LIBRARIES})
  if(arg_PLUGIN_FORM AND SHP_PLUGIN_BUILD)
    set(layers)
    foreach(layer IN LISTS arg_LAYERS)
      if(TARGET ${layer}_win32)
        list(APPEND layers ${layer}_win32)
      else()
        list(APPEND layers ${layer})
      endif()
    endforeach()
    add_library(${name}_win32 STATIC ${arg_SOURCES})
    target_include_directories(${name}_win32 PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_win32 PUBLIC ${layers} ${arg_LIBRARIES})
    shp_use_plugin_compiler(${name}_win32)
  endif()
endfunction()

# A folder's sources for this system: FooPosix.cpp is left out on Windows,
# FooWindows.cpp everywhere else.
function(shp_pick_os_sources out)
  set(sources ${ARGN})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
