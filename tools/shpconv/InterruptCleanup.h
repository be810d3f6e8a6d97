// Ctrl-C (or SIGTERM, SIGHUP, or the console window closing) must leave no
// debris: no private temporary directory, no half-written output set.
//
// The handler removes the one private directory in use, if any, and ends
// the process. Everything whose interruption would leave debris runs in an
// os::InterruptsDeferred section, so the interrupt comes before or after it,
// never in the middle: making the private directory together with telling
// the handler about it, and writing a command's output set and moving it
// into place (see OutputFiles). A deferred interrupt waits at most for one
// set to be written; the load itself stays interruptible.
#pragma once

#include <filesystem>
#include <string>

namespace shpconv {

// Installs the handler; called once, first thing in main.
void PrepareInterruptCleanup();

// From now until ForgetPrivateDir, an interrupt removes `dir`, with the
// loader's "zztemp" and the input's name `inputName` in it, then ends the
// process as the interrupt would have. Call it in the same
// os::InterruptsDeferred section as the directory's creation.
void WatchPrivateDir(const std::filesystem::path& dir, const std::string& inputName);
void ForgetPrivateDir();

}  // namespace shpconv
