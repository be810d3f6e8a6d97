// The command line as UTF-16 (wmain, linked with -municode), so that every
// path arrives as typed: narrow arguments would come in the ANSI code page,
// with best-fit letters ("Lodz" for "Łódź") and "?" for the rest.
#include <cstddef>

#include "CommandLine.h"
#include "fileimport/PathText.h"
#include "os/Os.h"

// The C runtime leaves * and ? alone: shpconv expands them itself, sorted,
// and names a pattern that matches nothing.
extern "C" {
int _dowildcard = 0;
}

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(fileimport::TextOfPath(argv[i]));
  return shpconv::RunCommandLine(arguments);
}
