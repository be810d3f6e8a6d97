// Where one load or import runs: a private temporary directory made the
// current one (so the loader's "zztemp" lives and dies there), holding a
// short name for the input, so that the 256-character file buffer of the
// open-file dialog and the loader's 300-byte path hold any input path.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "PrivateTempDir.h"
#include "os/Os.h"

namespace shpconv {

class LoadSandbox {
 public:
  // `input` is made absolute before the current directory changes. Null,
  // with `error` set, when the directory cannot be made or entered.
  static std::unique_ptr<LoadSandbox> Open(const std::filesystem::path& input, std::string& error);
  // Goes back to the previous directory, then removes the private one.
  ~LoadSandbox();

  // The relative name that stands for the input inside the sandbox.
  const std::string& inputName() const { return inputName_; }
  // The input as an absolute path, as the user's messages name it.
  const std::filesystem::path& inputPath() const { return inputPath_; }

 private:
  LoadSandbox() = default;
  std::unique_ptr<PrivateTempDir> directory_;
  std::unique_ptr<os::PrivateFilesOpen> filesOpen_;
  std::unique_ptr<ScopedCurrentDir> current_;
  std::string inputName_ = "input.shp";
  std::filesystem::path inputPath_;
};

}  // namespace shpconv
