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

enum class EntryKind {
  File,          // a regular file, or a link to one
  Folder,        // a folder itself, no link
  LinkToFolder,  // a symbolic link or (on Windows) a junction to a folder
  Other,         // a device, pipe, socket or a link that leads nowhere
};

struct DirectoryEntry {
  std::filesystem::path name;  // one part
  EntryKind kind = EntryKind::Other;
};

// The entries of `directory` with their kinds, as ListDirectory gives them.
bool ListDirectoryEntries(const std::filesystem::path& directory,
                          std::vector<DirectoryEntry>& entries);

}  // namespace fileimport
