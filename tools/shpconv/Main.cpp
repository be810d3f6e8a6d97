// shpconv: the SHP import of the plug-in, run on the command line into an
// in-memory model and written out as standard files.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <system_error>
#include <utility>

#include "CommandLine.h"
#include "Console.h"
#include "InterruptCleanup.h"
#include "ShpVersion.h"
#include "commands/ConvertCommand.h"
#include "commands/InfoCommand.h"
#include "commands/PackCommand.h"
#include "commands/UnpackCommand.h"
#include "fileimport/PathText.h"
#include "os/Os.h"

namespace {

namespace os = shpconv::os;

// The same code RunConvert returns for options that do not fit together, so both kinds of usage
// error look alike to a script.
constexpr int kUsageError = 2;

constexpr const char* kDropHint =
    "To convert SHP files, drop them, or folders that hold them, on shpconv.exe in Explorer: "
    "each file is written as .glb beside itself (a folder's files below it too), and an "
    "existing .glb is kept.";

bool IsSubcommand(const std::string& argument) {
  return argument == "info" || argument == "unpack" || argument == "pack" || argument == "convert";
}

// Files and folders dropped on the program: no subcommand, every argument
// a file, a folder, or a full path (as Explorer gives them) of something
// that is gone, which convert then names.
bool AreDroppedFiles(const std::vector<std::string>& arguments) {
  if (!os::TakesDroppedFiles() || arguments.size() < 2 || IsSubcommand(arguments[1])) return false;
  return std::all_of(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
    const std::filesystem::path path = fileimport::PathFromText(argument);
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    return std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status) ||
           (status.type() == std::filesystem::file_type::not_found && path.is_absolute());
  });
}

int Main(std::vector<std::string> arguments, bool consoleOfItsOwn) {
  std::string error;
  if (!os::CheckQuoting(arguments, error)) {
    os::WriteText(stderr, "shpconv: " + error + "\n");
    return kUsageError;
  }
  for (std::string& argument : arguments) {
    if (os::IsHelpSwitch(argument)) argument = "--help";
  }
  const bool dropped = AreDroppedFiles(arguments);
  if (dropped) {
    // Each converted beside itself, as convert does without -o.
    arguments.insert(arguments.begin() + 1, "convert");
  } else if (arguments.size() == 1 && consoleOfItsOwn) {
    // Started with a double-click: what it does, rather than an error.
    if (os::TakesDroppedFiles()) os::WriteText(stdout, std::string(kDropHint) + "\n\n");
    arguments.push_back("--help");
  }

  CLI::App app{"Converts SHP model files to glTF and OBJ, and shows what is in them.", "shpconv"};
  app.require_subcommand(1);
  app.fallthrough(false);
  app.set_version_flag("--version", "shpconv " SHP_VERSION, "Print the version and exit");

  shpconv::InfoOptions info;
  const CLI::App* infoCommand = shpconv::AddInfoCommand(app, info);
  shpconv::UnpackOptions unpack;
  const CLI::App* unpackCommand = shpconv::AddUnpackCommand(app, unpack);
  shpconv::PackOptions pack;
  const CLI::App* packCommand = shpconv::AddPackCommand(app, pack);
  shpconv::ConvertOptions convert;
  shpconv::AddConvertCommand(app, convert);

  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& parseError) {
    // Through WriteText, so that a path in the message shows as typed.
    std::ostringstream out, err;
    const int code = app.exit(parseError, out, err);
    errno = 0;
    os::WriteText(stdout, out.str());
    // The help or the version is the whole answer: one that did not reach
    // stdout (a full disk, a closed pipe) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      const int failure = errno;
      os::WriteText(stderr, std::string("shpconv: cannot write to stdout: ") +
                                (failure != 0 ? std::strerror(failure) : "write error") + "\n");
      return 1;
    }
    os::WriteText(stderr, err.str());
    return code == 0 ? 0 : kUsageError;
  }

  if (*infoCommand) return shpconv::RunInfo(info);
  if (*unpackCommand) return shpconv::RunUnpack(unpack);
  if (*packCommand) return shpconv::RunPack(pack);
  convert.keepExisting = dropped;
  return shpconv::RunConvert(std::move(convert));
}

}  // namespace

namespace shpconv {

int RunCommandLine(const std::vector<std::string>& arguments) {
  os::Startup();
  PrepareInterruptCleanup();
  const bool consoleOfItsOwn = os::ConsoleMadeForThisRun();
  int status = 1;
  try {
    status = Main(arguments, consoleOfItsOwn);
  } catch (const std::bad_alloc&) {
    WriteWithoutMemory(stderr, {"shpconv: not enough memory to go on"});
  } catch (const std::exception& error) {
    WriteWithoutMemory(stderr, {"shpconv: ", error.what()});
  } catch (...) {
    WriteWithoutMemory(stderr, {"shpconv: unexpected failure"});
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Its window would close before anyone read it.
  if (consoleOfItsOwn) os::WaitForKey(stderr);
  return status;
}

}  // namespace shpconv
