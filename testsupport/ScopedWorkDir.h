// A fresh empty directory made the current one for the object's lifetime, so
// that "zztemp" and other files of a test never meet another test's.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class ScopedWorkDir {
 public:
  ScopedWorkDir() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    do {
      // Of one length every time, so that the lengths of the paths a test
      // makes below it (and so the sizes of their allocations, which the
      // allocation-failure tests select by size) do not vary from run to run.
      char name[32];
      std::snprintf(name, sizeof name, "shp-test-%08x%08x", random(), random());
      path_ = base / name;
    } while (!std::filesystem::create_directory(path_));
    std::filesystem::current_path(path_);
  }
  ~ScopedWorkDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace testsupport
