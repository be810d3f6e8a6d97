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

#include "CommandLine.h"
#include "Console.h"
#include "ConvertCommand.h"
#include "InfoCommand.h"
#include "InterruptCleanup.h"
#include "ShpVersion.h"
#include "UnpackCommand.h"
#include "fileimport/OutputFormat.h"
#include "os/Os.h"

namespace {

namespace os = shpconv::os;

constexpr int kUsageError = 2;

bool IsSubcommand(const std::string& argument) {
  return argument == "info" || argument == "unpack" || argument == "convert";
}

// Files dropped on the program: no subcommand, every argument a file.
bool AreDroppedFiles(const std::vector<std::string>& arguments) {
  if (!os::TakesDroppedFiles() || arguments.size() < 2 || IsSubcommand(arguments[1])) return false;
  return std::all_of(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
    std::error_code code;
    return std::filesystem::is_regular_file(os::PathFromText(argument), code);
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
  if (AreDroppedFiles(arguments)) {
    // Each converted beside itself, as convert does without -o.
    arguments.insert(arguments.begin() + 1, "convert");
  } else if (arguments.size() == 1 && consoleOfItsOwn) {
    // Started with a double-click: what it does, rather than an error.
    arguments.push_back("--help");
  }

  CLI::App app{"Converts SHP model files to glTF and OBJ, and shows what is in them.", "shpconv"};
  app.require_subcommand(1);
  app.fallthrough(false);
  app.set_version_flag("--version", "shpconv " SHP_VERSION, "Print the version and exit");

  shpconv::InfoOptions info;
  CLI::App* infoCommand =
      app.add_subcommand("info", "List the chunks the loader reads from FILE, and its objects");
  infoCommand->add_flag("--json", info.json,
                        "Print one JSON object: "
                        "{\"chunks\":[{\"kind\":K,\"recordSize\":S,\"recordCount\":C},...],"
                        "\"objectTable\":I or null,"
                        "\"objects\":[{\"name\":N,\"origin\":[X,Y,Z],\"debris\":B},...]}");
  infoCommand->add_option("FILE", info.input, "The SHP file, plain or compressed")->required();

  shpconv::UnpackOptions unpack;
  CLI::App* unpackCommand =
      app.add_subcommand("unpack", "Decode the compressed SHP file IN and write the bytes to OUT");
  unpackCommand->add_option("IN", unpack.input, "The compressed SHP file")->required();
  unpackCommand->add_option("OUT", unpack.output, "Where the decoded bytes go")->required();
  unpackCommand->add_flag("--force", unpack.force, "Replace OUT if it exists");

  shpconv::ConvertOptions convert;
  CLI::App* convertCommand =
      app.add_subcommand("convert", "Import SHP files as the plug-in does; write " +
                                        fileimport::FormatExtensionList());
  convertCommand->footer(
      "Textures: each material's .bmp is looked for beside the input (exact name, then any "
      "letter case) and embedded as PNG in .glb, or written as PNG beside a .gltf. OBJ output "
      "copies nothing: map_Kd names the bitmap found by its path from the .mtl's folder, or "
      "the material's own file name when none was found.");
  convertCommand->add_option("IN", convert.inputs, "The SHP files, plain or compressed")
      ->required();
  CLI::Option* output =
      convertCommand
          ->add_option("-o,--output", convert.output,
                       "The output file; " + fileimport::FormatExtensionList(true) +
                           " chooses the format (default: IN with " +
                           fileimport::DefaultOutputFormat().extension + ")")
          ->type_name("OUT");
  CLI::Option* outputDir = convertCommand
                               ->add_option("-d,--output-dir", convert.outputDir,
                                            "Write each output into OUTDIR, named after its input")
                               ->type_name("OUTDIR");
  CLI::Option* format = convertCommand
                            ->add_option("-f,--format", convert.format,
                                         fileimport::FormatNameList() + " (without -o)")
                            ->type_name("FORMAT");
  output->excludes(outputDir);
  output->excludes(format);
  convertCommand->add_flag("--drop-debris", convert.dropDebris,
                           "Answer Yes to the import's question whether debris objects (names "
                           "ending in \"dest\") are left out");
  convertCommand
      ->add_option("--layout", convert.layout,
                   "objects (default): one part per object of the file, named as the file names "
                   "it, at its origin; plugin: one part per mesh of the plug-in (\"Object N\"), "
                   "as the host gets them")
      ->type_name("LAYOUT")
      ->default_val(convert.layout);
  convertCommand->add_flag("--force", convert.force, "Replace output files that exist");
  convertCommand->add_flag("-q,--quiet", convert.quiet,
                           "No summary, progress or compressed-file notice; warnings and errors "
                           "still show");
  convertCommand
      ->add_option("-j,--jobs", convert.jobs,
                   "Convert N files at once (default: one per core; -j 1: one after the other). "
                   "Lines and outputs are the same either way")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, shpconv::kMaxWatchedDirs));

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
  if (!os::ExpandWildcards(convert.inputs, error)) {
    os::WriteText(stderr, "shpconv convert: " + shpconv::EscapedControls(error) + "\n");
    return 1;
  }
  return shpconv::RunConvert(convert);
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
