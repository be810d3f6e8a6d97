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

#include "fileimport/SystemText.h"

namespace shpconv::os {

using NativeChar = std::filesystem::path::value_type;

// Called first in main: on Windows, narrow strings (the command line, the
// names in SHP files) are in the ANSI code page from here on.
void Startup();

// A path from text as the user typed it (the command line's encoding, the
// system's own), and back: messages show paths in the encoding the user
// typed them in.
inline std::filesystem::path PathFromText(const std::string& text) {
  return fileimport::PathFromSystemText(text);
}
inline std::string TextOfPath(const std::filesystem::path& path) {
  return fileimport::SystemTextOfPath(path);
}

bool IsTerminal(std::FILE* stream);

// Creates a file no one else had, named `prefix` + ".shpconv-" + a unique
// suffix (on POSIX led by the owner's tag: the first such file in a folder
// clears those of runs that are gone, see fileimport/Leftovers.h), with the
// usual permissions of new files, and writes `bytes` to it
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
// Installs `cleanup` (once per process, from the main thread): on an
// interrupt it is called, then the process ends as the interrupt would have
// ended it. `cleanup` may call only the ...Now functions below: on POSIX it
// runs in a signal handler on the main thread, on Windows on a thread of its
// own while the main thread goes on.
//
// Threads: only the main thread makes deferred sections. Worker threads
// call KeepInterruptsFromThisThread first; they take no part in deferral
// and only run loads, in PrivateFilesOpen sections, which the handler waits
// for. POSIX signal masks are per thread: a worker blocks the interrupts for
// good, so the signal goes to the main thread, and while the main thread
// blocks them in a deferred section the signal stays pending for the
// process, not taken by a worker behind the section's back.
void InstallInterruptCleanup(void (*cleanup)());

// For worker threads, first thing: on POSIX blocks the interrupt signals in
// this thread (threads started inside a deferred section inherit the
// blocked mask, so there is no moment in which one could take the signal).
void KeepInterruptsFromThisThread();

// While one of these lives (on the main thread), an interrupt waits, and
// takes effect as soon as the last one ends: what is done inside is done
// whole or not at all.
class InterruptsDeferred {
 public:
  InterruptsDeferred();
  ~InterruptsDeferred();
  InterruptsDeferred(const InterruptsDeferred&) = delete;
  InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;
};

// While one of these lives, the loader may hold files of a private
// directory open and make files in it. An interrupt waits for every such
// load on another thread than its handler's to end (for a few seconds at
// most, in case one hangs), and a load that would begin after the interrupt
// never begins, so that no file appears in a directory the handler has
// removed (and, on Windows, none is open when it removes it). A load on
// the POSIX main thread is stopped by the handler itself: there this does
// nothing.
class PrivateFilesOpen {
 public:
  PrivateFilesOpen();
  ~PrivateFilesOpen();
  PrivateFilesOpen(const PrivateFilesOpen&) = delete;
  PrivateFilesOpen& operator=(const PrivateFilesOpen&) = delete;

 private:
  bool counted_ = false;
};

// For `cleanup`: no allocation, nothing but system calls.
void RemoveFileNow(const NativeChar* path);
void RemoveDirectoryNow(const NativeChar* path);

// Interrupts the process as the user would, from any thread: SIGINT
// (`terminate`: SIGTERM) sent to the process; on Windows a Ctrl-C event
// (`terminate`: the console window closing), handled as the console
// delivers it.
void RaiseInterrupt(bool terminate);

}  // namespace shpconv::os
