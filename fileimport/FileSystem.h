// The file-system calls of writing outputs beside the user's files, which
// standard C++ has no safe form of: a new file under a name no one else
// has, a move that refuses to replace, a second name for a file about to
// be replaced, and which file a path is. One header, one implementation for
// POSIX (FileSystemPosix.cpp) and one for Windows (FileSystemWindows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fileimport {

// Two names of one file give the same key: on Windows, whose file names
// compare without case, the name in upper case.
std::filesystem::path SameNameKey(const std::filesystem::path& path);

// Creates a file no one else had, named `prefix` + `marker` + a unique
// suffix (on POSIX led by the owner's tag: the first such file in a folder
// clears those of runs that are gone, see Leftovers.h), with the usual
// permissions of new files, and writes `bytes` to it as they are. `written`
// is its path. On failure `error` says why (naming `shownAs`) and no file
// is left.
bool WriteNewFile(const std::filesystem::path& prefix, const std::string& marker,
                  const std::vector<std::uint8_t>& bytes, const std::filesystem::path& shownAs,
                  std::filesystem::path& written, std::string& error);

enum class MoveResult { Moved, TargetExists, Failed };
// Renames `from` to `to`. Without `replace` the move fails with
// TargetExists when `to` exists, also when it appeared after any earlier
// check. `reason` says why a move Failed.
MoveResult MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                         bool replace, std::string& reason);

// Which file `path` is, following links: the same for every name and link
// of one file (device and file number; on Windows volume and file index).
// False when there is no such file.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator<(const FileId& a, const FileId& b) {
    return a.device != b.device ? a.device < b.device : a.file < b.file;
  }
};
bool IdOfFile(const std::filesystem::path& path, FileId& id);

// Gives the existing `path` a second name `kept` beside it, new and unique
// (`path` + `marker` + a suffix; on POSIX `marker` + "kept-" + the owner's
// tag, which WriteNewFile's clearing tells apart), so that what was at
// `path` can be put back after `path` is replaced. A hard link, so that
// `path` stays in place meanwhile; where the file system has none, `path`
// is renamed to `kept` (`renamed`). `reason` says why it failed.
bool KeepOldFile(const std::filesystem::path& path, const std::string& marker,
                 std::filesystem::path& kept, bool& renamed, std::string& reason);

}  // namespace fileimport
