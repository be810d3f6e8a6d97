// Which paths the faces read or replace at all: only a regular file (or a
// link to one). Opening a named pipe without a writer would hold a run up
// for ever, and a directory or a device is no SHP file to be refused as a
// bad one, nor an output to be replaced.
#pragma once

#include <filesystem>
#include <string>

namespace fileimport {

// False, with `reason` set to "SHOWN is not a regular file", when `path`
// exists and is not a regular file (links followed). A path that cannot be
// looked at (missing, say) passes, so that opening it gives the usual
// message.
bool CheckRegularFile(const std::filesystem::path& path, const std::string& shown,
                      std::string& reason);

}  // namespace fileimport
