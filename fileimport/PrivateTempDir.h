// A directory of the import's own, for the work directory of an import
// (see ImportShp.h): the loader's temporary file is made and deleted there,
// so that a "zztemp" of the user's is never read, replaced or deleted.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace fileimport {

class PrivateTempDir {
 public:
  // Creates a new empty directory under the system's temporary directory,
  // named `prefix` and a unique ending, readable only by this user. Null, with `error` set, when it
  // cannot.
  static std::unique_ptr<PrivateTempDir> Create(const std::string& prefix, std::string& error);
  // Removes the directory and everything in it.
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  // Removes the files an import leaves (ImportShp.h's work names) by name,
  // then the directory, allocating nothing; false when the directory stays
  // (something else is in it).
  static bool RemoveWithoutMemory(const std::filesystem::path& path) noexcept;

  std::filesystem::path path_;
};

}  // namespace fileimport
