/*
 * Builds the surroundings of one load step by step and takes them down in reverse. Open resolves
 * the input path, makes the private directory, adds the input's short name to it and makes it
 * current. A step that fails returns null, and the destructor then undoes the steps already taken.
 */
#include "LoadSandbox.h"

#include <system_error>

#include "InterruptCleanup.h"
#include "TestInterrupt.h"
#include "os/Os.h"

namespace shpconv {

std::unique_ptr<LoadSandbox> LoadSandbox::Open(const std::filesystem::path& input,
                                               std::string& error) {
  std::unique_ptr<LoadSandbox> sandbox(new LoadSandbox());
  std::error_code code;
  sandbox->inputPath_ = std::filesystem::absolute(input, code);
  if (code) {
    error = "cannot tell where " + os::TextOfPath(input) + " is: " + code.message();
    return nullptr;
  }
  {
    // The handler knows the directory from the moment it exists.
    os::InterruptsDeferred deferred;
    sandbox->directory_ = PrivateTempDir::Create(error);
    if (!sandbox->directory_) return nullptr;
    InterruptHereForTest("private-dir-made");
    WatchPrivateDir(sandbox->directory_->path(), sandbox->inputName_);
  }
  sandbox->filesOpen_ = std::make_unique<os::PrivateFilesOpen>();
  if (!sandbox->directory_->AddInputName(sandbox->inputName_, sandbox->inputPath_, error)) {
    return nullptr;
  }
  sandbox->current_ = std::make_unique<ScopedCurrentDir>(sandbox->directory_->path(), error);
  if (!sandbox->current_->entered()) return nullptr;
  InterruptHereForTest("private-dir-entered");
  return sandbox;
}

LoadSandbox::~LoadSandbox() {
  // Leaving comes before removing: Windows, for one, does not remove a directory that is a
  // process's current one.
  current_.reset();
  filesOpen_.reset();
  os::InterruptsDeferred deferred;
  directory_.reset();
  ForgetPrivateDir();
}

}  // namespace shpconv
