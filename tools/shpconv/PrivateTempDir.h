// A directory of shpconv's own for one command, where the loader's fixed
// temporary file "zztemp" is made and deleted, so that a "zztemp" of the
// user's is never read, replaced or deleted.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace shpconv {

class PrivateTempDir {
 public:
  // Creates a new empty directory under the system's temporary directory,
  // readable only by this user. Null, with `error` set, when it cannot.
  static std::unique_ptr<PrivateTempDir> Create(std::string& error);
  // Removes the directory and everything in it.
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace shpconv
