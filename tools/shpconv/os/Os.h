// What the console program needs of the operating system beyond standard
// C++ and the import: the console, the command line's Windows conventions
// and interrupts. One header, one implementation for POSIX (OsPosix.cpp)
// and one for Windows (OsWindows.cpp), chosen by the build. The calls on
// files (writing outputs beside the user's, moves into place, which file a
// path is) are fileimport's (fileimport/FileSystem.h), the one OS layer for
// files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace shpconv::os {

using NativeChar = std::filesystem::path::value_type;

// Called first: on Windows the names in SHP files are read in the ANSI code
// page from here on, and consoles that can take escape codes are told to.
void Startup();

bool IsTerminal(std::FILE* stream);
// Whether the terminal `stream` shows takes escape codes (\033[K); a classic
// Windows console does not. On Windows the first call finds out by trying
// one at the cursor (and blanks it out again where it showed).
bool TakesEscapeCodes(std::FILE* stream);
// The columns of the terminal or Windows console `stream` shows; 0 when
// not known (no limit).
std::size_t ConsoleWidth(std::FILE* stream);
// Writes `text` as it is: on a Windows console as UTF-16 (every letter
// shows, whatever the console's code page), elsewhere as its bytes (UTF-8
// on Windows, which current editors read).
void WriteText(std::FILE* stream, const std::string& text);

// Windows conventions of the command line; on POSIX the shell has done the
// like, and each of these leaves the arguments alone.
//
// False, with `error`, for an argument that holds a quote: on Windows the
// sign of a trailing backslash before a closing quote ("C:\out\"), which
// Windows reads as a quote inside the argument.
bool CheckQuoting(const std::vector<std::string>& arguments, std::string& error);
// Whether `argument` asks for help the Windows way ("/?", or "-?").
bool IsHelpSwitch(const std::string& argument);
// Expands * and ? in the last part of each of `inputs` to the files that
// match, sorted by name, as cmd.exe leaves to the program. False, with
// `error`, for a pattern that matches no file.
bool ExpandWildcards(std::vector<std::string>& inputs, std::string& error);
// Whether files and folders dropped on the program (its arguments without a
// subcommand) are converted: Windows only.
bool TakesDroppedFiles();
// Whether the console was made for this run alone (the program started by
// a double-click or a drop), so that it closes as the program ends; false
// when nobody could press a key in it.
bool ConsoleMadeForThisRun();
// Says so on `stream` and waits for a key in the console.
void WaitForKey(std::FILE* stream);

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
