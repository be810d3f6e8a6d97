#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "Os.h"

namespace shpconv::os {
namespace {

namespace fs = std::filesystem;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

void (*installedCleanup)() = nullptr;
// The main thread alone counts and blocks; a handler reads neither.
int deferDepth = 0;
sigset_t maskBeforeDefer;

std::string ErrnoText(int number) {
  return std::error_code(number, std::generic_category()).message();
}

void OnInterrupt(int signalNumber) {
  if (installedCleanup) installedCleanup();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kInterrupts) sigaddset(&set, signalNumber);
  return set;
}

}  // namespace

void Startup() {}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

bool WriteNewFile(const fs::path& prefix, const std::vector<std::uint8_t>& bytes,
                  const fs::path& shownAs, fs::path& written, std::string& error) {
  std::string pattern = prefix.string() + ".shpconv-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
    return false;
  }
  // mkstemp makes the file 0600; outputs get the usual mode for new files.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);

  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t count = write(descriptor, data, left);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
      close(descriptor);
      unlink(name.data());
      return false;
    }
    data += count;
    left -= static_cast<std::size_t>(count);
  }
  if (close(descriptor) != 0) {
    error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
    unlink(name.data());
    return false;
  }
  written = fs::path(name.data());
  return true;
}

// A hard link refuses to replace; where the file system has none, an
// existence check has to do.
MoveResult MoveIntoPlace(const fs::path& from, const fs::path& to, bool replace,
                         std::string& reason) {
  int failure = 0;
  if (replace) {
    if (rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    failure = errno;
  } else if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return MoveResult::Moved;
  } else {
    failure = errno;
    std::error_code code;
    if (failure != EEXIST && !fs::exists(fs::symlink_status(to, code))) {
      if (rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
      failure = errno;
    }
  }
  if (failure == EEXIST) return MoveResult::TargetExists;
  reason = ErrnoText(failure);
  return MoveResult::Failed;
}

void InstallInterruptCleanup(void (*cleanup)()) {
  if (installedCleanup) return;
  installedCleanup = cleanup;
  for (int signalNumber : kInterrupts) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    // One cleanup at a time, whichever interrupts come.
    action.sa_mask = InterruptSet();
    sigaction(signalNumber, &action, nullptr);
  }
}

// Blocked signals stay pending; unblocking delivers them, and so runs the
// handler, at the end of the outermost section.
InterruptsDeferred::InterruptsDeferred() {
  if (deferDepth++ > 0) return;
  const sigset_t set = InterruptSet();
  sigprocmask(SIG_BLOCK, &set, &maskBeforeDefer);
}

InterruptsDeferred::~InterruptsDeferred() {
  if (--deferDepth > 0) return;
  sigprocmask(SIG_SETMASK, &maskBeforeDefer, nullptr);
}

PrivateFilesOpen::PrivateFilesOpen() {}
PrivateFilesOpen::~PrivateFilesOpen() {}

void RemoveFileNow(const NativeChar* path) {
  unlink(path);
}

void RemoveDirectoryNow(const NativeChar* path) {
  rmdir(path);
}

void RaiseInterrupt(bool terminate) {
  raise(terminate ? SIGTERM : SIGINT);
}

}  // namespace shpconv::os
