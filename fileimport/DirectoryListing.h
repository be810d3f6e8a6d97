// A directory's entries through the system's own calls. std::filesystem's
// directory_iterator advances in a noexcept function that allocates, so
// that memory running out while it lists ends the process.
#pragma once

#include <filesystem>
#include <vector>

namespace fileimport {

// The names of the entries in `directory` ("." and ".." left out), each as
// a path of one part. False, with `names` as far as it got, when the
// directory cannot be listed. May throw std::bad_alloc.
bool ListDirectory(const std::filesystem::path& directory,
                   std::vector<std::filesystem::path>& names);

}  // namespace fileimport
