/*
 * Walks one readdir stream, which its unique_ptr closes even when growing the list throws.
 */
#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "fileimport/DirectoryListing.h"

namespace fileimport {

bool ListDirectory(const std::filesystem::path& directory,
                   std::vector<std::filesystem::path>& names) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return false;
  for (;;) {
    // readdir returns null at the end and on failure alike; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (!entry) return errno == 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
}

}  // namespace fileimport
