// What shpconv needs from the operating system beyond standard C++: one
// header, one implementation for POSIX (OsPosix.cpp) and one for Windows
// (OsWindows.cpp), chosen by the build. Everything else in shpconv is
// written against this header only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "standalone/SystemText.h"

namespace shpconv::os {

using NativeChar = std::filesystem::path::value_type;

// Called first in main: on Windows, narrow strings (the command line, the
// names in SHP files) are in the ANSI code page from here on.
void Startup();

// A path from text as the user typed it (the command line's encoding, the
// system's own), and back: messages show paths in the encoding the user
// typed them in.
inline std::filesystem::path PathFromText(const std::string& text) {
  return standalone::PathFromSystemText(text);
}
inline std::string TextOfPath(const std::filesystem::path& path) {
  return standalone::SystemTextOfPath(path);
}

bool IsTerminal(std::FILE* stream);

// Creates a file no one else had, named `prefix` + ".shpconv-" + a unique
// suffix, with the usual permissions of new files, and writes `bytes` to it
// as they are. `written` is its path. On failure `error` says why (naming
// `shownAs`) and no file is left.
bool WriteNewFile(const std::filesystem::path& prefix, const std::vector<std::uint8_t>& bytes,
                  const std::filesystem::path& shownAs, std::filesystem::path& written,
                  std::string& error);

enum class MoveResult { Moved, TargetExists, Failed };
// Renames `from` to `to`. Without `replace` the move fails with
// TargetExists when `to` exists, also when it appeared after any earlier
// check. `reason` says why a move Failed.
MoveResult MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                         bool replace, std::string& reason);

// Interrupts: Ctrl-C, SIGTERM and SIGHUP; on Windows Ctrl-C, Ctrl-Break and
// the console window being closed.
//
// Installs `cleanup` (once per process): on an interrupt it is called, then
// the process ends as the interrupt would have ended it. `cleanup` may call
// only the ...Now functions below: on POSIX it runs in a signal handler, on
// Windows on a thread of its own while the main thread goes on.
void InstallInterruptCleanup(void (*cleanup)());

// While one of these lives, an interrupt waits, and takes effect as soon as
// the last one ends: what is done inside is done whole or not at all.
class InterruptsDeferred {
 public:
  InterruptsDeferred();
  ~InterruptsDeferred();
  InterruptsDeferred(const InterruptsDeferred&) = delete;
  InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;
};

// While one of these lives, the loader may hold files of the private
// directory open. Windows cannot remove an open file, so an interrupt waits
// for the load to end, but only for a few seconds in case it hangs. POSIX
// removes open files; there this does nothing.
class PrivateFilesOpen {
 public:
  PrivateFilesOpen();
  ~PrivateFilesOpen();
  PrivateFilesOpen(const PrivateFilesOpen&) = delete;
  PrivateFilesOpen& operator=(const PrivateFilesOpen&) = delete;
};

// For `cleanup`: no allocation, nothing but system calls.
void RemoveFileNow(const NativeChar* path);
void RemoveDirectoryNow(const NativeChar* path);

// Interrupts the process as the user would: SIGINT (`terminate`: SIGTERM);
// on Windows a Ctrl-C event (`terminate`: the console window closing),
// handled as the console delivers it.
void RaiseInterrupt(bool terminate);

}  // namespace shpconv::os
