/*
 * Sets up the unpack subcommand and runs it through RunFileToFile, with UnpackInputFile as the
 * step that makes the bytes.
 */
#include "commands/UnpackCommand.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "PrivateImport.h"
#include "commands/FileToFile.h"

namespace shpconv {

CLI::App* AddUnpackCommand(CLI::App& app, UnpackOptions& options) {
  CLI::App* command =
      app.add_subcommand("unpack", "Decode the compressed SHP file IN and write the bytes to OUT");
  command->add_option("IN", options.input, "The compressed SHP file")->required();
  command->add_option("OUT", options.output, "Where the decoded bytes go")->required();
  command->add_flag("--force", options.force, "Replace OUT if it exists");
  return command;
}

int RunUnpack(const UnpackOptions& options) {
  return RunFileToFile(options.input, options.output, options.force, "unpack",
                       [&](std::vector<std::uint8_t>& bytes, std::string& error) {
                         // The result and `error` pass straight through: on false, RunFileToFile
                         // prints the reason and leaves the output unwritten.
                         return UnpackInputFile(options.input, bytes, error);
                       });
}

}  // namespace shpconv
