/*
 * Sets up the pack subcommand and runs it through RunFileToFile, which does the checks and the
 * writing. What is particular to packing is the callback: it compresses the file in the chosen
 * mode and hands back either the bytes or a reason.
 */
#include "commands/PackCommand.h"

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

#include "commands/FileToFile.h"
#include "fileimport/PackShp.h"
#include "fileimport/PathText.h"

namespace shpconv {

CLI::App* AddPackCommand(CLI::App& app, PackOptions& options) {
  CLI::App* command = app.add_subcommand(
      "pack", "Compress the plain SHP file IN and write the compressed file to OUT");
  // The limits are asked from the packer, so the help follows them when they change.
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
  // The callback refers to `options` rather than copying it, which holds because it is used only
  // during this call. The word "pack" completes the message for memory running out.
  return RunFileToFile(options.input, options.output, options.force, "pack",
                       [&](std::vector<std::uint8_t>& bytes, std::string& error) {
                         fileimport::PackResult result =
                             fileimport::PackShpFile(fileimport::PathFromText(options.input),
                                                     options.fast ? fileimport::PackMode::Fast
                                                                  : fileimport::PackMode::Smallest);
                         // Any status but Packed becomes a message and false, and RunFileToFile
                         // then returns before writing.
                         if (result.status != fileimport::PackStatus::Packed) {
                           error = fileimport::PackFailure(options.input, result);
                           return false;
                         }
                         // Moved, so that a large result is not held twice.
                         bytes = std::move(result.bytes);
                         return true;
                       });
}

}  // namespace shpconv
