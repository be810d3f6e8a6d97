#include "InterruptCleanup.h"

#include <csignal>
#include <cstring>

#include "os/Os.h"

namespace shpconv {
namespace {

// What the handler removes, prepared beforehand: a signal handler may call
// only async-signal-safe functions, so no allocation and no std::filesystem.
constexpr std::size_t kPathChars = 4096;
os::NativeChar watchedDir[kPathChars];
os::NativeChar watchedFiles[2][kPathChars];
volatile std::sig_atomic_t watching = 0;

void RemoveWatched() {
  if (!watching) return;
  for (const os::NativeChar* file : watchedFiles) os::RemoveFileNow(file);
  os::RemoveDirectoryNow(watchedDir);
}

bool Copy(os::NativeChar* to, const std::filesystem::path& from) {
  const auto& text = from.native();
  if (text.size() + 1 > kPathChars) return false;
  std::memcpy(to, text.c_str(), (text.size() + 1) * sizeof(os::NativeChar));
  return true;
}

}  // namespace

void PrepareInterruptCleanup() {
  os::InstallInterruptCleanup(RemoveWatched);
}

void WatchPrivateDir(const std::filesystem::path& dir, const std::string& inputName) {
  watching = 0;
  if (!Copy(watchedDir, dir) || !Copy(watchedFiles[0], dir / "zztemp") ||
      !Copy(watchedFiles[1], dir / os::PathFromText(inputName))) {
    return;
  }
  watching = 1;
}

void ForgetPrivateDir() {
  watching = 0;
}

}  // namespace shpconv
