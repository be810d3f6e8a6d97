/*
 * Lists a directory through opendir and readdir, either as bare names or with a kind for each
 * entry. Both functions append to the caller's vector in the order the system gives. The
 * unique_ptr closes the stream on every way out, also when growing the vector throws.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "fileimport/DirectoryListing.h"

namespace fileimport {

bool ListDirectory(const std::filesystem::path& directory,
                   std::vector<std::filesystem::path>& names) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return false;
  for (;;) {
    // A null from readdir means either the end or an error, and only an error sets errno, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (!entry) return errno == 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
}

bool ListDirectoryEntries(const std::filesystem::path& directory,
                          std::vector<DirectoryEntry>& entries) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return false;
  // Borrowed from the stream, which closes it; not to be closed here.
  const int folder = dirfd(stream.get());
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (!entry) return errno == 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    DirectoryEntry listed{entry->d_name, EntryKind::Other};
    struct stat own, target;
    // Looks at the entry itself first, so that a link to a folder is not taken for a folder; only
    // a link is then followed to its target.
    if (fstatat(folder, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(own.st_mode)) {
        listed.kind = EntryKind::Folder;
      } else if (S_ISREG(own.st_mode)) {
        listed.kind = EntryKind::File;
      } else if (S_ISLNK(own.st_mode) && fstatat(folder, entry->d_name, &target, 0) == 0) {
        if (S_ISDIR(target.st_mode)) listed.kind = EntryKind::LinkToFolder;
        if (S_ISREG(target.st_mode)) listed.kind = EntryKind::File;
      }
    }
    entries.push_back(std::move(listed));
  }
}

}  // namespace fileimport
