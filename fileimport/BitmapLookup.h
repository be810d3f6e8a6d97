// Finding a material's texture file beside the model it came from. The
// names come from files made on Windows, where letter case does not matter,
// so a name that is not there exactly is also looked for in another case.
#pragma once

#include <filesystem>
#include <string>

namespace fileimport {

// The file `fileName` in `directory`: that exact name when it is a regular
// file there, otherwise the entry whose name equals it when ASCII letter case
// is ignored (the first such name in byte order when several do). Returns an
// empty path when there is none, and for a name that is not a plain file
// name (empty, ".", "..", or holding a '/' or '\\'), so that a name from a
// file never leads outside `directory`.
std::filesystem::path FindTextureFile(const std::filesystem::path& directory,
                                      const std::string& fileName);

}  // namespace fileimport
