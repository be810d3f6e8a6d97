#include "InterruptCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace shpconv {
namespace {

// What the handler removes, prepared beforehand: a handler may call only
// async-signal-safe functions, so no allocation and no std::filesystem.
constexpr std::size_t kPathBytes = 4096;
char watchedDir[kPathBytes];
char watchedFiles[2][kPathBytes];
volatile sig_atomic_t watching = 0;

void RemoveWatched(int signalNumber) {
  if (watching) {
    for (const char* file : watchedFiles) unlink(file);
    rmdir(watchedDir);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

bool Copy(char* to, const std::string& from) {
  if (from.size() + 1 > kPathBytes) return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RemoveWatched;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace

void WatchPrivateDir(const std::string& dir, const std::string& inputName) {
  watching = 0;
  if (!Copy(watchedDir, dir) || !Copy(watchedFiles[0], dir + "/zztemp") ||
      !Copy(watchedFiles[1], dir + "/" + inputName)) {
    return;
  }
  InstallOnce();
  watching = 1;
}

void ForgetPrivateDir() {
  watching = 0;
}

}  // namespace shpconv
