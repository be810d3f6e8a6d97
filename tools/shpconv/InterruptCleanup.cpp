#include "InterruptCleanup.h"

#include <csignal>
#include <cstring>

#include "fileimport/PathText.h"
#include "os/Os.h"

namespace shpconv {
namespace {

// What the handler removes, prepared beforehand in a table of fixed size: a
// signal handler may call only async-signal-safe functions, so no
// allocation and no std::filesystem. Slots change only on the main thread
// inside deferred sections, and the handler runs only outside them (on
// POSIX on the main thread itself, on Windows once it holds the deferral),
// so it never sees a slot half filled.
constexpr std::size_t kPathChars = 4096;
struct WatchedDir {
  os::NativeChar dir[kPathChars];
  os::NativeChar files[2][kPathChars];
  volatile std::sig_atomic_t inUse;
};
WatchedDir watched[kMaxWatchedDirs];

void RemoveWatched() {
  for (WatchedDir& slot : watched) {
    if (!slot.inUse) continue;
    for (const os::NativeChar* file : slot.files) os::RemoveFileNow(file);
    os::RemoveDirectoryNow(slot.dir);
  }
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

int WatchPrivateDir(const std::filesystem::path& dir, const std::string& inputName) {
  for (std::size_t i = 0; i < kMaxWatchedDirs; ++i) {
    WatchedDir& slot = watched[i];
    if (slot.inUse) continue;
    if (!Copy(slot.dir, dir) || !Copy(slot.files[0], dir / "zztemp") ||
        !Copy(slot.files[1], dir / fileimport::PathFromText(inputName))) {
      return -1;
    }
    slot.inUse = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetPrivateDir(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kMaxWatchedDirs) watched[slot].inUse = 0;
}

}  // namespace shpconv
