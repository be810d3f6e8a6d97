# One static library with the whole import (shp/, convert/, plugin/ without
# the DLL entry), built over the given platform target. The native build uses
# the stand-in platform; the DLL build uses the real Win32 calls.
file(GLOB SHP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shp/*.cpp)
file(GLOB CONVERT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/convert/*.cpp)
file(GLOB PLUGIN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/*.cpp)
list(FILTER PLUGIN_SOURCES EXCLUDE REGEX "/DllEntry\\.cpp$")

function(shp_add_import_core name platform)
  add_library(${name} STATIC ${SHP_SOURCES} ${CONVERT_SOURCES} ${PLUGIN_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${platform})
endfunction()
