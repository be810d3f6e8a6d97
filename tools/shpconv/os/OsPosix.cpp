#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
// After a C library header, which defines __GLIBC__.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstring>
#include <ctime>

#include "Os.h"
#include "fileimport/ImportShp.h"

namespace shpconv::os {
namespace {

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
