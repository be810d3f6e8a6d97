#include "commands/UnpackCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <vector>

#include "Console.h"
#include "MissingInput.h"
#include "OutputFiles.h"
#include "PrivateImport.h"
#include "fileimport/Compression.h"
#include "fileimport/PathText.h"
#include "fileimport/RegularFile.h"
#include "os/Os.h"

namespace shpconv {
namespace {

int Fail(const std::string& message) {
  os::WriteText(stderr, "shpconv: " + EscapedControls(message) + "\n");
  return 1;
}

}  // namespace

CLI::App* AddUnpackCommand(CLI::App& app, UnpackOptions& options) {
  CLI::App* command =
      app.add_subcommand("unpack", "Decode the compressed SHP file IN and write the bytes to OUT");
  command->add_option("IN", options.input, "The compressed SHP file")->required();
  command->add_option("OUT", options.output, "Where the decoded bytes go")->required();
  command->add_flag("--force", options.force, "Replace OUT if it exists");
  return command;
}

int RunUnpack(const UnpackOptions& options) {
  try {
    if (SaidMissing(options.input)) return 1;
    std::string kindError;
    if (!fileimport::CheckRegularFile(fileimport::PathFromText(options.input), options.input,
                                      kindError))
      return Fail(kindError);
    InputFiles inputs;
    inputs.Add(options.input);
    const WriteRules rules{options.force, options.input, &inputs};
    const std::filesystem::path output = fileimport::PathFromText(options.output);
    // Refused before the decoding, and checked again when written.
    const std::string refusal = RefusalToWrite({output}, rules);
    if (!refusal.empty()) return Fail(refusal);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!UnpackInputFile(options.input, bytes, error)) return Fail(error);
    if (!WriteOutputFiles({{output, std::move(bytes)}}, rules, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    WriteWithoutMemory(stderr, {"shpconv: not enough memory to unpack ", options.input.c_str()});
    return 1;
  }
}

}  // namespace shpconv
