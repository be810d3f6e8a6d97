// Watches one directory for files being created, deleted and renamed, from
// the moment it is constructed, so that a test can tell that a file came
// and went while a run was in progress.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tests {

class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::string& directory);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  bool armed() const { return armed_; }

  // The changes seen since construction or the last call, in order, as
  // "added NAME", "removed NAME", "renamed-from NAME", "renamed-to NAME"; waits up to waitMs for
  // a first one.
  std::vector<std::string> Collect(DWORD waitMs);

 private:
  bool Issue();

  HANDLE directory_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
  OVERLAPPED overlapped_ = {};
  alignas(8) unsigned char buffer_[16384];
  bool armed_ = false;
};

}  // namespace tests
