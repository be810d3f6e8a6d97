# The libraries beyond the compiler's: nlohmann-json and stb for the
# writers, CLI11 for shpconv. Natively they come from Debian's packages; a
# cross build (mingw, emscripten) takes the build machine's headers, which
# its find root hides. stb's implementation is compiled here in every build.
#
# Defines SHP_HAVE_WRITER_LIBRARIES, and the targets nlohmann_json::nlohmann_json,
# CLI11::CLI11 and shp_stb where they are available.

if(CMAKE_CROSSCOMPILING)
  # Their folders are linked into one of our own, since the whole of
  # /usr/include would shadow the C library headers of the target.
  set(SHP_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${SHP_HOST_HEADERS})
  set(headers nlohmann/json.hpp stb/stb_image.h stb/stb_image_write.h)
  if(SHP_TOOLS)
    list(APPEND headers CLI/CLI.hpp)
  endif()
  foreach(header IN LISTS headers)
    if(NOT EXISTS /usr/include/${header})
      message(FATAL_ERROR "/usr/include/${header} not found: the cross build needs the "
                          "nlohmann-json3-dev and libstb-dev headers (and libcli11-dev for "
                          "shpconv)")
    endif()
    get_filename_component(folder ${header} DIRECTORY)
    file(CREATE_LINK /usr/include/${folder} ${SHP_HOST_HEADERS}/${folder} SYMBOLIC)
  endforeach()
  add_library(shp_host_headers INTERFACE)
  target_include_directories(shp_host_headers SYSTEM INTERFACE ${SHP_HOST_HEADERS})
  add_library(CLI11::CLI11 ALIAS shp_host_headers)
  add_library(nlohmann_json::nlohmann_json ALIAS shp_host_headers)
  add_library(shp_stb STATIC ${PROJECT_SOURCE_DIR}/writers/stb/StbImplementation.cpp)
  target_include_directories(shp_stb PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(shp_stb PUBLIC shp_host_headers)
  # Third-party code, compiled as it is.
  target_compile_options(shp_stb PRIVATE -w)
  set(SHP_HAVE_WRITER_LIBRARIES TRUE)
  return()
endif()

find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json 3 QUIET)
# stb's implementation is compiled from its headers here too, never taken
# from libstb: its allocations must go through our own functions.
find_path(STB_INCLUDE_DIR stb/stb_image_write.h)
if(STB_INCLUDE_DIR)
  add_library(shp_stb STATIC ${PROJECT_SOURCE_DIR}/writers/stb/StbImplementation.cpp)
  target_include_directories(shp_stb PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(shp_stb SYSTEM PUBLIC ${STB_INCLUDE_DIR})
  set_target_properties(shp_stb PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(shp_stb PRIVATE -w)
endif()

set(SHP_MISSING_PACKAGES "")
if(NOT CLI11_FOUND)
  list(APPEND SHP_MISSING_PACKAGES libcli11-dev)
endif()
if(NOT nlohmann_json_FOUND)
  list(APPEND SHP_MISSING_PACKAGES nlohmann-json3-dev)
endif()
if(NOT TARGET shp_stb)
  list(APPEND SHP_MISSING_PACKAGES libstb-dev)
endif()
set(SHP_HAVE_WRITER_LIBRARIES FALSE)
if(nlohmann_json_FOUND AND TARGET shp_stb)
  set(SHP_HAVE_WRITER_LIBRARIES TRUE)
endif()

# The first thing a new user builds is shpconv: a missing package stops the
# configuration with the names of the Debian packages that give them.
if(SHP_MISSING_PACKAGES AND SHP_TOOLS)
  list(JOIN SHP_MISSING_PACKAGES " " SHP_MISSING_PACKAGES)
  message(FATAL_ERROR
    "shpconv needs the Debian packages ${SHP_MISSING_PACKAGES}. Install them "
    "(as root: bash tools/quick-start.sh does it), or configure with -DSHP_TOOLS=OFF.")
elseif(NOT SHP_HAVE_WRITER_LIBRARIES)
  message(NOTICE "nlohmann-json or stb not found: the writers and the import library are off")
endif()
