# The libraries shpconv is built with: CLI11, nlohmann-json and stb. A missing
# one stops the configuration with the Debian packages that give them, since
# the first thing a new user builds is shpconv.
find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json 3 QUIET)
# The static library where there is one, so that a packaged shpconv needs no
# libstb beside it.
find_library(STB_LIBRARY NAMES libstb.a stb)
find_path(STB_INCLUDE_DIR stb/stb_image_write.h)

set(SHP_MISSING_PACKAGES "")
if(NOT CLI11_FOUND)
  list(APPEND SHP_MISSING_PACKAGES libcli11-dev)
endif()
if(NOT nlohmann_json_FOUND)
  list(APPEND SHP_MISSING_PACKAGES nlohmann-json3-dev)
endif()
if(NOT STB_LIBRARY OR NOT STB_INCLUDE_DIR)
  list(APPEND SHP_MISSING_PACKAGES libstb-dev)
endif()
if(SHP_MISSING_PACKAGES)
  list(JOIN SHP_MISSING_PACKAGES " " SHP_MISSING_PACKAGES)
  message(FATAL_ERROR
    "shpconv needs the Debian packages ${SHP_MISSING_PACKAGES}. Install them "
    "(as root: bash tools/quick-start.sh does it), or configure with -DSHP_TOOLS=OFF.")
endif()
