// Ctrl-C (or SIGTERM, SIGHUP, or the console window closing) must leave no
// debris: no private temporary directory, no half-written output set.
//
// The handler removes every private directory in use (a batch converts
// several files at once, each in a directory of its own) and ends the
// process. Everything whose interruption would leave debris runs in an
// os::InterruptsDeferred section on the main thread, so the interrupt comes
// before or after it, never in the middle: making a private directory
// together with telling the handler about it, removing it together with
// forgetting it, and writing a command's output set and moving it into
// place (see OutputFiles). A deferred interrupt waits at most for one set to
// be written; the loads themselves stay interruptible (see
// os::PrivateFilesOpen for loads on other threads).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace shpconv {

// How many private directories the handler can watch at once: the most
// files a batch converts at the same time.
constexpr std::size_t kMaxWatchedDirs = 64;

// Installs the handler; called once, first thing in main.
void PrepareInterruptCleanup();

// From now until ForgetPrivateDir(slot), an interrupt removes `dir`, with
// the loader's "zztemp" and the input's name `inputName` in it, then ends
// the process as the interrupt would have. Returns the slot, or -1 when the
// path is too long to be prepared or all slots are taken. Call it on the
// main thread, in the same os::InterruptsDeferred section as the
// directory's creation (and ForgetPrivateDir in the one of its removal).
int WatchPrivateDir(const std::filesystem::path& dir, const std::string& inputName);
void ForgetPrivateDir(int slot);

}  // namespace shpconv
