#include "commands/PackCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>

#include "Console.h"
#include "MissingInput.h"
#include "OutputFiles.h"
#include "fileimport/PackShp.h"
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

CLI::App* AddPackCommand(CLI::App& app, PackOptions& options) {
  CLI::App* command = app.add_subcommand(
      "pack", "Compress the plain SHP file IN and write the compressed file to OUT");
  command->footer(
      "OUT is what the import unpacks: 10 FB, the size of IN in three big-endian bytes, the "
      "commands and a stop command. By default the smallest stream the commands allow. IN may "
      "hold at most " +
      std::to_string(fileimport::PackInputLimit()) + " bytes and OUT at most " +
      std::to_string(fileimport::PackOutputLimit()) + ", as the unpack takes them.");
  command->add_option("IN", options.input, "The plain SHP file")->required();
  command->add_option("OUT", options.output, "Where the compressed file goes")->required();
  command->add_flag("--fast", options.fast,
                    "A quick greedy pass in place of the smallest stream: some percent larger, "
                    "many times faster");
  command->add_flag("--force", options.force, "Replace OUT if it exists");
  return command;
}

int RunPack(const PackOptions& options) {
  try {
    if (SaidMissing(options.input)) return 1;
    std::string kindError;
    const std::filesystem::path input = fileimport::PathFromText(options.input);
    if (!fileimport::CheckRegularFile(input, options.input, kindError)) return Fail(kindError);
    InputFiles inputs;
    inputs.Add(options.input);
    const WriteRules rules{options.force, options.input, &inputs};
    const std::filesystem::path output = fileimport::PathFromText(options.output);
    // Refused before the packing, and checked again when written.
    const std::string refusal = RefusalToWrite({output}, rules);
    if (!refusal.empty()) return Fail(refusal);
    fileimport::PackResult result = fileimport::PackShpFile(
        input, options.fast ? fileimport::PackMode::Fast : fileimport::PackMode::Smallest);
    if (result.status != fileimport::PackStatus::Packed)
      return Fail(fileimport::PackFailure(options.input, result));
    std::string error;
    if (!WriteOutputFiles({{output, std::move(result.bytes)}}, rules, error)) return Fail(error);
    return 0;
  } catch (const std::bad_alloc&) {
    WriteWithoutMemory(stderr, {"shpconv: not enough memory to pack ", options.input.c_str()});
    return 1;
  }
}

}  // namespace shpconv
