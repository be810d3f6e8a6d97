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

  // Makes `name` inside the directory stand for the absolute path `target`:
  // a symbolic link, or a copy where no link can be made. The loader then
  // opens a short relative name, whatever the length of the user's path.
  bool AddInputName(const std::string& name, const std::filesystem::path& target,
                    std::string& error);

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// Makes `directory` the current one for the object's lifetime.
class ScopedCurrentDir {
 public:
  ScopedCurrentDir(const std::filesystem::path& directory, std::string& error);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
  bool entered() const { return entered_; }

 private:
  std::filesystem::path previous_;
  bool entered_ = false;
};

}  // namespace shpconv
