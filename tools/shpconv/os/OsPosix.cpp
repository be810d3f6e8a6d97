#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>

#include "Os.h"
#include "fileimport/ImportShp.h"
#include "fileimport/Leftovers.h"

namespace shpconv::os {
namespace {

namespace fs = std::filesystem;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// How long an interrupt waits at most for loads on worker threads to end
// (they stop at their next chunk, and no open waits): an interrupt ends
// the run within a second whatever a worker is doing. A load still going
// then may keep its private directory, which the next run clears as a
// killed run's.
constexpr int kOpenFilesWaitMs = 800;

void (*installedCleanup)() = nullptr;
// The main thread alone counts and blocks; a handler reads neither.
int deferDepth = 0;
sigset_t maskBeforeDefer;
pthread_t mainThread;
// Set by the handler before it waits for `workerLoads` to reach 0; a load
// counts itself first and looks at the flag after, so that either the
// handler sees it or it sees the handler's flag. Lock-free atomics are safe
// in a signal handler.
std::atomic<int> interruptPending{0};
std::atomic<int> workerLoads{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free counters");

std::string ErrnoText(int number) {
  return std::error_code(number, std::generic_category()).message();
}

void WaitForWorkerLoads() {
  const timespec step = {0, 1000000};  // 1 ms
  for (int waited = 0; workerLoads.load() > 0 && waited < kOpenFilesWaitMs; ++waited) {
    nanosleep(&step, nullptr);
  }
}

void OnInterrupt(int signalNumber) {
  interruptPending.store(1);
  // Loads on workers stop at their next chunk rather than be waited for.
  fileimport::CancelLoads();
  WaitForWorkerLoads();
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

constexpr const char* kTemporaryMarker = ".shpconv-";
// A file being replaced is kept under its name + this + the owner's tag
// until its replacement is in place.
constexpr const char* kKeptMarker = ".shpconv-kept-";

void ClearDeadTemporariesOnce(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<fs::path> cleared;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleared.insert(folder.empty() ? fs::path(".") : folder).second) return;
  }
  fileimport::ClearLeftoverFiles(folder.empty() ? fs::path(".") : folder, kTemporaryMarker);
  fileimport::ClearLeftoverKeptFiles(folder.empty() ? fs::path(".") : folder, kKeptMarker);
}

// The longest file name the usual file systems take.
constexpr std::size_t kNameMax = 255;

// `path` + `suffix` as a path whose last name fits in kNameMax bytes: a long
// name is cut short before the suffix, so that any name an output may have
// gets its temporary beside it.
std::string WithSuffix(const fs::path& path, const std::string& suffix) {
  std::string name = path.filename().string();
  if (name.size() + suffix.size() > kNameMax) name.resize(kNameMax - suffix.size());
  return (path.parent_path() / name).string() + suffix;
}

}  // namespace

void Startup() {
#if defined(__GLIBC__)
  // A batch allocates and frees much the same for every file: keep freed
  // memory for the next one rather than hand it back to the system and
  // fault it in again (on worker threads that cost a fifth of a -j 8 run).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

fs::path SameNameKey(const fs::path& path) {
  return path;
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

bool TakesEscapeCodes(std::FILE*) {
  return true;
}

std::size_t ConsoleWidth(std::FILE* stream) {
  winsize size{};
  return ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void WriteText(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

bool CheckQuoting(const std::vector<std::string>&, std::string&) {
  return true;
}

bool ExpandWildcards(std::vector<std::string>&, std::string&) {
  return true;
}

bool IsHelpSwitch(const std::string&) {
  return false;
}

bool TakesDroppedFiles() {
  return false;
}

bool ConsoleMadeForThisRun() {
  return false;
}

void WaitForKey(std::FILE*) {}

bool WriteNewFile(const fs::path& prefix, const std::vector<std::uint8_t>& bytes,
                  const fs::path& shownAs, fs::path& written, std::string& error) {
  // The first temporary in a folder clears those that killed runs left
  // there; each is named with its owner's tag, for the runs after.
  ClearDeadTemporariesOnce(prefix.parent_path());
  const std::string pattern =
      WithSuffix(prefix, kTemporaryMarker + fileimport::OwnProcessTag() + "-XXXXXX");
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

bool IdOfFile(const fs::path& path, FileId& id) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  id.device = static_cast<std::uint64_t>(status.st_dev);
  id.file = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool KeepOldFile(const fs::path& path, fs::path& kept, bool& renamed, std::string& reason) {
  constexpr int kNameAttempts = 100;
  const std::string pattern =
      WithSuffix(path, kKeptMarker + fileimport::OwnProcessTag() + "-XXXXXX");
  int failure = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // mkstemp finds a free name; the link takes it over at once, and a
    // name someone else took meanwhile is given up for the next one.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
      failure = errno;
      break;
    }
    close(descriptor);
    unlink(name.data());
    // No AT_SYMLINK_FOLLOW: a link at `path` is kept as the link it is.
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.data(), 0) == 0) {
      kept = fs::path(name.data());
      renamed = false;
      return true;
    }
    failure = errno;
    if (failure == EEXIST) continue;
    if (failure != EPERM && failure != EMLINK && failure != ENOTSUP && failure != EOPNOTSUPP) {
      break;
    }
    // No hard links here: the old file itself moves aside.
    if (rename(path.c_str(), name.data()) == 0) {
      kept = fs::path(name.data());
      renamed = true;
      return true;
    }
    failure = errno;
    break;
  }
  reason = ErrnoText(failure);
  return false;
}

void InstallInterruptCleanup(void (*cleanup)()) {
  if (installedCleanup) return;
  mainThread = pthread_self();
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
  pthread_sigmask(SIG_BLOCK, &set, &maskBeforeDefer);
}

InterruptsDeferred::~InterruptsDeferred() {
  if (--deferDepth > 0) return;
  pthread_sigmask(SIG_SETMASK, &maskBeforeDefer, nullptr);
}

void KeepInterruptsFromThisThread() {
  const sigset_t set = InterruptSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

PrivateFilesOpen::PrivateFilesOpen() {
  if (!installedCleanup || pthread_equal(pthread_self(), mainThread)) return;
  workerLoads.fetch_add(1);
  counted_ = true;
  if (interruptPending.load()) {
    // The handler may be removing the directories already: this load never
    // begins, and the process ends any moment.
    workerLoads.fetch_sub(1);
    for (;;) pause();
  }
}

PrivateFilesOpen::~PrivateFilesOpen() {
  if (counted_) workerLoads.fetch_sub(1);
}

void RemoveFileNow(const NativeChar* path) {
  unlink(path);
}

void RemoveDirectoryNow(const NativeChar* path) {
  rmdir(path);
}

// To the process, not the thread (as raise would): a worker blocks the
// signal, the main thread takes it. Sent from the main thread while it does
// not block it, it is handled before kill returns.
void RaiseInterrupt(bool terminate) {
  kill(getpid(), terminate ? SIGTERM : SIGINT);
}

}  // namespace shpconv::os
