// Runs a program to its end and keeps what it wrote and how it ended.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exitCode = -1;      // the exit status, or -1 when it did not exit normally
  int signal = 0;         // the signal that ended it, or 0
  std::string out;        // what it wrote to stdout
  std::string err;        // what it wrote to stderr
  bool timedOut = false;  // killed when it outlasted its time limit
};

// Runs `args` (args[0] is the program's path) in the current directory with
// the current environment plus `environment`, stdin closed. A program still
// running after `timeoutSeconds` (0: no limit) is killed, so that a program
// that waits forever fails its test instead of hanging the run.
ProcessResult RunProgram(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment = {},
                         double timeoutSeconds = 0);

// Runs `args` like RunProgram, but with stdout and stderr on a terminal of
// their own, `columns` wide (0: no width set); `out` gets all it showed
// there, `err` stays empty.
ProcessResult RunOnTerminal(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& environment = {},
                            unsigned short columns = 0);

// The lines of `text`, without their newlines.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testsupport
