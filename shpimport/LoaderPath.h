// The loader opens its input with fopen and a narrow path. On Linux the
// caller's UTF-8 path is that path. On Windows narrow paths are in the ANSI
// code page, so the UTF-8 path is converted; a name with no ANSI form is
// copied into the import's private directory under a plain name instead.
#pragma once

#include <filesystem>
#include <string>

namespace shpimport {

// The name of that copy in the private directory; distinct from the names
// the import itself may use there.
constexpr const char* kAnsiCopyName = "input-copy.shp";

// Sets `loaderPath` to the path the loader should open for the file at
// `pathUtf8`. False, with `failure` set, when there is none. May throw
// std::bad_alloc.
bool ToLoaderPath(const std::string& pathUtf8, const std::filesystem::path& workDir,
                  std::string& loaderPath, std::string& failure);

}  // namespace shpimport
