#include <io.h>
#include <windows.h>

#include <algorithm>
#include <clocale>

#include "Os.h"
#include "fileimport/FileSystem.h"
#include "fileimport/PathText.h"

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

// Output mode ENABLE_VIRTUAL_TERMINAL_PROCESSING: Windows 10's consoles
// take escape codes with it; older ones refuse the mode.
constexpr DWORD kVirtualTerminalProcessing = 0x0004;

void TurnOnEscapeCodes(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) && (mode & kVirtualTerminalProcessing) == 0) {
    SetConsoleMode(handle, mode | kVirtualTerminalProcessing);
  }
}

// Whether each console stream takes escape codes: unknown (-1) until tried.
int stdoutTakesEscapes = -1;
int stderrTakesEscapes = -1;

// Tries an escape code that clears the rest of the line from the cursor,
// which changes nothing where it is taken. Where the cursor moved, the
// console printed it (a console that accepted the mode without taking the
// codes does so too): the cells it printed are blanked out again.
bool TryEscapeCode(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO before, after;
  if (!GetConsoleScreenBufferInfo(console, &before)) return false;
  DWORD written = 0;
  WriteConsoleW(console, L"\x1b[K", 3, &written, nullptr);
  if (!GetConsoleScreenBufferInfo(console, &after)) return false;
  if (after.dwCursorPosition.X == before.dwCursorPosition.X &&
      after.dwCursorPosition.Y == before.dwCursorPosition.Y) {
    return true;
  }
  const DWORD cells =
      static_cast<DWORD>((after.dwCursorPosition.Y - before.dwCursorPosition.Y) * before.dwSize.X +
                         after.dwCursorPosition.X - before.dwCursorPosition.X);
  FillConsoleOutputCharacterW(console, L' ', cells, before.dwCursorPosition, &written);
  SetConsoleCursorPosition(console, before.dwCursorPosition);
  return false;
}

HANDLE ConsoleOf(std::FILE* stream) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

std::wstring Utf16Of(const std::string& text) {
  return fileimport::PathFromText(text).native();
}

// Upper case as file names compare.
std::wstring Upper(const std::wstring& text) {
  return fileimport::SameNameKey(fs::path(text)).native();
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// Whether `name` matches `pattern` (* any run, ? one character), both in
// upper case.
bool Matches(const std::wstring& pattern, const std::wstring& name) {
  std::size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// The files in `folder` (as typed, "" for the current one) whose names
// match `pattern`, sorted by name without case.
std::vector<std::wstring> MatchingFiles(const std::string& folder, const std::string& pattern) {
  const std::wstring wanted = Upper(Utf16Of(pattern));
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  // Every name, matched here: the system's own matching also takes the
  // short 8.3 names ("*.shp" would find "model.shpx").
  const HANDLE search = FindFirstFileW(Utf16Of(folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        Matches(wanted, Upper(found.cFileName))) {
      names.push_back(found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    const std::wstring upperA = Upper(a), upperB = Upper(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  return names;
}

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
  // Conversions between narrow strings and paths (the names in SHP files)
  // follow the ANSI code page (the C locale would take each byte as
  // Latin-1). Only the character type: numbers must keep their "." in
  // every file we write.
  std::setlocale(LC_CTYPE, "");
  TurnOnEscapeCodes(STD_OUTPUT_HANDLE);
  TurnOnEscapeCodes(STD_ERROR_HANDLE);
}

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0 && ConsoleOf(stream) != nullptr;
}

bool TakesEscapeCodes(std::FILE* stream) {
  int* known = stream == stderr   ? &stderrTakesEscapes
               : stream == stdout ? &stdoutTakesEscapes
                                  : nullptr;
  const HANDLE console = ConsoleOf(stream);
  if (!known || !console) return false;
  if (*known < 0) {
    std::fflush(stream);
    *known = TryEscapeCode(console) ? 1 : 0;
  }
  return *known == 1;
}

std::size_t ConsoleWidth(std::FILE* stream) {
  const HANDLE console = ConsoleOf(stream);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!console || !GetConsoleScreenBufferInfo(console, &info) || info.dwSize.X <= 0) return 0;
  return static_cast<std::size_t>(info.dwSize.X);
}

void WriteText(std::FILE* stream, const std::string& text) {
  const HANDLE console = ConsoleOf(stream);
  if (!console) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = Utf16Of(text);
  constexpr std::size_t kChunk = 8192;
  for (std::size_t at = 0; at < wide.size(); at += kChunk) {
    const DWORD count = static_cast<DWORD>(std::min(kChunk, wide.size() - at));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr)) break;
  }
}

bool CheckQuoting(const std::vector<std::string>& arguments, std::string& error) {
  for (const std::string& argument : arguments) {
    const std::size_t quote = argument.find('"');
    if (quote == std::string::npos) continue;
    // C:\out\" came in as C:\out" : the path typed is what stands before.
    const std::string path = argument.substr(0, quote);
    error = argument +
            ": a backslash before a closing quote makes the quote part of the argument; "
            "end the quoted path without it (\"" +
            path + "\") or double it (\"" + path + "\\\\\")";
    return false;
  }
  return true;
}

bool ExpandWildcards(std::vector<std::string>& inputs, std::string& error) {
  std::vector<std::string> expanded;
  for (const std::string& input : inputs) {
    if (!HasWildcard(input)) {
      expanded.push_back(input);
      continue;
    }
    const std::size_t cut = input.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? "" : input.substr(0, cut + 1);
    if (HasWildcard(folder)) {
      error = input + ": * and ? stand only in the file's name, not in its folder";
      return false;
    }
    const std::vector<std::wstring> names = MatchingFiles(folder, input.substr(folder.size()));
    if (names.empty()) {
      error = "no file matches " + input;
      return false;
    }
    for (const std::wstring& name : names)
      expanded.push_back(folder + fileimport::TextOfPath(name));
  }
  inputs = std::move(expanded);
  return true;
}

bool IsHelpSwitch(const std::string& argument) {
  return argument == "/?" || argument == "-?";
}

bool TakesDroppedFiles() {
  return true;
}

bool ConsoleMadeForThisRun() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;
  // Windows titles a console it makes for a program with the program's
  // path; one without a title is a terminal's (wine's in a Unix terminal),
  // which stays open.
  wchar_t title[2];
  if (GetConsoleTitleW(title, 2) == 0) return false;
  // A console opened from cmd.exe or PowerShell lists that shell too.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKey(std::FILE* stream) {
  WriteText(stream, "Press any key to close this window.\n");
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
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
