#include <io.h>
#include <windows.h>

#include <clocale>
#include <system_error>

#include "Os.h"

namespace shpconv::os {
namespace {

namespace fs = std::filesystem;

// The exit code the console gives a process it ends on Ctrl-C; our
// handler ends it with the same code for every event it takes.
constexpr UINT kInterruptedExit = 0xC000013A;
// How long an interrupt waits for the loaders to close the private files.
constexpr DWORD kOpenFilesWaitMs = 3000;

void (*installedCleanup)() = nullptr;
// Held by the main thread in InterruptsDeferred; Windows mutexes nest
// within one thread.
HANDLE deferMutex = nullptr;
volatile LONG interruptPending = 0;
// Loads under way, on any thread; counted before a load looks at
// interruptPending, which the handler sets before it waits for this to
// reach 0 (interlocked operations are full barriers).
volatile LONG openLoads = 0;
int deferDepth = 0;

void WaitForOpenLoads() {
  for (DWORD waited = 0;
       InterlockedCompareExchange(&openLoads, 0, 0) > 0 && waited < kOpenFilesWaitMs; waited += 5) {
    Sleep(5);
  }
}

std::string LastErrorText() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
}

// Six letters or digits, new on each call: the unique part of our names.
std::wstring UniqueSuffix() {
  static unsigned long long state =
      GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
  static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  state = state * 6364136223846793005ULL + 1442695040888963407ULL +
          static_cast<unsigned long long>(counter.QuadPart);
  std::wstring suffix;
  unsigned long long bits = state >> 16;
  for (int i = 0; i < 6; ++i, bits /= 36) suffix += kLetters[bits % 36];
  return suffix;
}

constexpr int kNameAttempts = 100;

// The system calls this on a thread of its own, as does RaiseInterrupt.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  InterlockedExchange(&interruptPending, 1);
  // Never released: the main thread stops at its next section while the
  // process ends.
  WaitForSingleObject(deferMutex, INFINITE);
  WaitForOpenLoads();
  if (installedCleanup) installedCleanup();
  // Not ExitProcess: its library cleanup could wait for a lock the stopped
  // main thread holds. Buffered output is lost, as with a POSIX signal.
  TerminateProcess(GetCurrentProcess(), kInterruptedExit);
  return TRUE;
}

DWORD WINAPI RaisedInterrupt(LPVOID event) {
  return OnConsoleEvent(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(event)));
}

}  // namespace

void Startup() {
  // Conversions between narrow strings and paths follow the ANSI code page
  // (the C locale would take each byte as Latin-1). Only the character
  // type: numbers must keep their "." in every file we write.
  std::setlocale(LC_CTYPE, "");
}

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return _isatty(_fileno(stream)) != 0 && GetConsoleMode(handle, &mode) != 0;
}

bool WriteNewFile(const fs::path& prefix, const std::vector<std::uint8_t>& bytes,
                  const fs::path& shownAs, fs::path& written, std::string& error) {
  HANDLE file = INVALID_HANDLE_VALUE;
  fs::path name;
  for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
    name = fs::path(prefix.native() + L".shpconv-" + UniqueSuffix());
    // CREATE_NEW fails when the name exists: the file is ours alone.
    file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
    return false;
  }
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD count = 0;
    if (!WriteFile(file, data, chunk, &count, nullptr) || count == 0) {
      error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
      CloseHandle(file);
      DeleteFileW(name.c_str());
      return false;
    }
    data += count;
    left -= count;
  }
  if (!CloseHandle(file)) {
    error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
    DeleteFileW(name.c_str());
    return false;
  }
  written = name;
  return true;
}

MoveResult MoveIntoPlace(const fs::path& from, const fs::path& to, bool replace,
                         std::string& reason) {
  // Without MOVEFILE_REPLACE_EXISTING the move itself refuses an existing
  // target.
  if (MoveFileExW(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    return MoveResult::Moved;
  }
  const DWORD failure = GetLastError();
  if (!replace && (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS)) {
    return MoveResult::TargetExists;
  }
  SetLastError(failure);
  reason = LastErrorText();
  return MoveResult::Failed;
}

bool IdOfFile(const fs::path& path, FileId& id) {
  // No access asked for: this opens whatever is there, even a file in use.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return false;
  id.device = information.dwVolumeSerialNumber;
  id.file =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

bool KeepOldFile(const fs::path& path, fs::path& kept, bool& renamed, std::string& reason) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path name(path.native() + L".shpconv-" + UniqueSuffix());
    // Both refuse a name that exists: it is ours alone.
    if (CreateHardLinkW(name.c_str(), path.c_str(), nullptr)) {
      kept = name;
      renamed = false;
      return true;
    }
    DWORD failure = GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) continue;
    // No hard links here (FAT, some network shares): the old file itself
    // moves aside.
    if (MoveFileExW(path.c_str(), name.c_str(), 0)) {
      kept = name;
      renamed = true;
      return true;
    }
    failure = GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) continue;
    SetLastError(failure);
    break;
  }
  reason = LastErrorText();
  return false;
}

void InstallInterruptCleanup(void (*cleanup)()) {
  if (installedCleanup) return;
  deferMutex = CreateMutexW(nullptr, FALSE, nullptr);
  installedCleanup = cleanup;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptsDeferred::InterruptsDeferred() {
  if (deferMutex) WaitForSingleObject(deferMutex, INFINITE);
  ++deferDepth;
}

InterruptsDeferred::~InterruptsDeferred() {
  --deferDepth;
  if (deferMutex) ReleaseMutex(deferMutex);
  // The handler is about to clean up and end the process: go no further,
  // so that nothing done after the interrupt can finish normally.
  if (deferDepth == 0 && interruptPending) Sleep(INFINITE);
}

// The handler runs on a thread of its own: no thread needs blocking.
void KeepInterruptsFromThisThread() {}

PrivateFilesOpen::PrivateFilesOpen() {
  if (!installedCleanup) return;
  InterlockedIncrement(&openLoads);
  counted_ = true;
  if (interruptPending) {
    // The handler may be removing the directories already: this load never
    // begins, and the process ends any moment.
    InterlockedDecrement(&openLoads);
    Sleep(INFINITE);
  }
}

PrivateFilesOpen::~PrivateFilesOpen() {
  if (counted_) InterlockedDecrement(&openLoads);
}

void RemoveFileNow(const NativeChar* path) {
  DeleteFileW(path);
}

void RemoveDirectoryNow(const NativeChar* path) {
  RemoveDirectoryW(path);
}

void RaiseInterrupt(bool terminate) {
  // The console calls its handlers on a new thread; so does this.
  const DWORD event = terminate ? CTRL_CLOSE_EVENT : CTRL_C_EVENT;
  const HANDLE thread =
      CreateThread(nullptr, 0, RaisedInterrupt,
                   reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(event)), 0, nullptr);
  if (!thread) return;
  CloseHandle(thread);
  // As a signal is pending once raised: the handler has seen the event
  // before the caller goes on.
  while (!interruptPending) Sleep(1);
}

}  // namespace shpconv::os
