// The path the loader is given for an input. Where the loader cannot name
// the file by its own path (on Windows a name with no exact ANSI form, or
// any path longer than the open-file dialog takes), it reads a link or a
// copy under a short name in a private directory instead. One step for every host: the
// import's session (and shpimport through it) and shpconv's unpack.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace fileimport {

// The copy's name in the private directory.
constexpr const char* kWorkInputCopyName = "input.shp";

// Gives `input` the second name `name` where that costs nothing whatever
// the file's size: a hard link, else a symbolic link to its absolute path
// (POSIX). False where neither can be made, and always on Windows, where
// the copy stays (a link to a read-only file would not go with the
// directory). LoaderInputPosix.cpp or LoaderInputWindows.cpp.
bool LinkInputAs(const std::filesystem::path& input, const std::filesystem::path& name);

class LoaderInput {
 public:
  LoaderInput() = default;
  // Removes the copy, if one was made.
  ~LoaderInput();
  LoaderInput(const LoaderInput&) = delete;
  LoaderInput& operator=(const LoaderInput&) = delete;

  // Sets path() for `input` (text, see PathText.h): its loader path when it
  // has one of at most `limit` bytes, else the copy's in `workDir`, whose
  // path must have a loader form. A file that cannot be read is the
  // loader's to report: path() then names a copy that is not there. False,
  // with `failure`, when the input can be read but not copied.
  bool Prepare(const std::string& input, const std::filesystem::path& workDir, std::size_t limit,
               std::string& failure);

  const std::string& path() const { return path_; }

 private:
  std::filesystem::path copy_;
  std::string path_;
};

}  // namespace fileimport
