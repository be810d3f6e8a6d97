#include "LoadSandbox.h"

#include <system_error>

#include "InterruptCleanup.h"

namespace shpconv {

std::unique_ptr<LoadSandbox> LoadSandbox::Open(const std::filesystem::path& input,
                                               std::string& error) {
  std::unique_ptr<LoadSandbox> sandbox(new LoadSandbox());
  std::error_code code;
  sandbox->inputPath_ = std::filesystem::absolute(input, code);
  if (code) {
    error = "cannot tell where " + input.string() + " is: " + code.message();
    return nullptr;
  }
  sandbox->directory_ = PrivateTempDir::Create(error);
  if (sandbox->directory_) {
    WatchPrivateDir(sandbox->directory_->path().string(), sandbox->inputName_);
  }
  if (!sandbox->directory_ ||
      !sandbox->directory_->AddInputName(sandbox->inputName_, sandbox->inputPath_, error)) {
    return nullptr;
  }
  sandbox->current_ = std::make_unique<ScopedCurrentDir>(sandbox->directory_->path(), error);
  if (!sandbox->current_->entered()) return nullptr;
  return sandbox;
}

LoadSandbox::~LoadSandbox() {
  current_.reset();
  ForgetPrivateDir();
  directory_.reset();
}

}  // namespace shpconv
