// A fresh directory for one scenario under the test's working directory,
// made the process's current directory; left in place afterwards so that a
// failure can be looked at.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace tests {

class WorkDirectory {
 public:
  explicit WorkDirectory(const std::string& name) {
    // Under the directory the program started in, whatever the dialogs did
    // to the current one since.
    static const std::filesystem::path base = std::filesystem::current_path();
    std::error_code ignored;
    path_ = base / name;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_, ignored);
    ok_ = SetCurrentDirectoryA(path_.string().c_str()) != 0;
  }

  bool ok() const { return ok_; }
  // The full Windows path of `file` in this directory.
  std::string File(const std::string& file) const { return (path_ / file).string(); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
};

inline bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace tests
