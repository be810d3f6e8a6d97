#include "commands/ConvertCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Console.h"
#include "InterruptCleanup.h"
#include "batch/BatchConverter.h"
#include "batch/Schedule.h"
#include "batch/Target.h"
#include "fileimport/OutputFormat.h"
#include "fileimport/PathText.h"
#include "os/Os.h"

namespace shpconv {
namespace {

using fileimport::FormatNamed;
using fileimport::FormatOfPath;
using fileimport::OutputFormat;

namespace fs = std::filesystem;

int UsageError(const std::string& message) {
  os::WriteText(stderr,
                "shpconv convert: " + message + "\nRun with --help for more information.\n");
  return 2;
}

}  // namespace

CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions& options) {
  CLI::App* command = app.add_subcommand("convert", "Import SHP files as the plug-in does; write " +
                                                        fileimport::FormatExtensionList());
  command->footer(
      "Textures: each material's .bmp is looked for beside the input (exact name, then any "
      "letter case) and embedded as PNG in .glb, or written as PNG beside a .gltf. OBJ output "
      "copies nothing: map_Kd names the bitmap found by its path from the .mtl's folder, or "
      "the material's own file name when none was found.");
  command->add_option("IN", options.inputs, "The SHP files, plain or compressed")->required();
  CLI::Option* output =
      command
          ->add_option("-o,--output", options.output,
                       "The output file; " + fileimport::FormatExtensionList(true) +
                           " chooses the format (default: IN with " +
                           fileimport::DefaultOutputFormat().extension + ")")
          ->type_name("OUT");
  CLI::Option* outputDir = command
                               ->add_option("-d,--output-dir", options.outputDir,
                                            "Write each output into OUTDIR, named after its input")
                               ->type_name("OUTDIR");
  CLI::Option* format = command
                            ->add_option("-f,--format", options.format,
                                         fileimport::FormatNameList() + " (without -o)")
                            ->type_name("FORMAT");
  output->excludes(outputDir);
  output->excludes(format);
  command->add_flag("--drop-debris", options.dropDebris,
                    "Answer Yes to the import's question whether debris objects (names "
                    "ending in \"dest\") are left out");
  command
      ->add_option("--layout", options.layout,
                   "objects (default): one part per object of the file, named as the file names "
                   "it, at its origin; plugin: one part per mesh of the plug-in (\"Object N\"), "
                   "as the host gets them")
      ->type_name("LAYOUT")
      ->default_val(options.layout);
  command->add_flag("--force", options.force, "Replace output files that exist");
  command->add_flag("-q,--quiet", options.quiet,
                    "No summary, progress or compressed-file notice; warnings and errors "
                    "still show");
  command
      ->add_option("-j,--jobs", options.jobs,
                   "Convert N files at once (default: one per core; -j 1: one after the other). "
                   "Lines and outputs are the same either way")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, kMaxWatchedDirs));
  return command;
}

int RunConvert(ConvertOptions options) {
  // cmd.exe leaves * and ? to the program.
  std::string wildcardError;
  if (!os::ExpandWildcards(options.inputs, wildcardError)) {
    os::WriteText(stderr, "shpconv convert: " + wildcardError + "\n");
    return 1;
  }
  const OutputFormat* chosenFormat = &fileimport::DefaultOutputFormat();
  if (!options.format.empty()) {
    chosenFormat = FormatNamed(options.format);
    if (!chosenFormat) {
      return UsageError("-f takes " + fileimport::FormatNameList() + ", not \"" + options.format +
                        "\"");
    }
  }
  if (options.layout != kObjectsLayout && options.layout != kPluginLayout) {
    return UsageError("--layout takes objects or plugin, not \"" + options.layout + "\"");
  }
  if (!options.output.empty()) {
    if (options.inputs.size() != 1)
      return UsageError("-o names one output; use -d OUTDIR for several inputs");
    if (!FormatOfPath(options.output)) {
      return UsageError("cannot tell the format of \"" + options.output +
                        "\": its name must end in " + fileimport::FormatExtensionList(true));
    }
  }

  Console console(stderr, options.inputs.size() > 1 && !options.quiet);
  if (!options.outputDir.empty()) {
    std::error_code code;
    fs::create_directories(fileimport::PathFromText(options.outputDir), code);
    if (code) {
      console.Line("shpconv: cannot create " + options.outputDir + ": " + code.message());
      return 1;
    }
  }

  std::vector<Target> targets;
  for (const std::string& input : options.inputs) {
    Target target;
    if (!options.output.empty()) {
      target.output = fileimport::PathFromText(options.output);
      target.format = FormatOfPath(target.output);
    } else {
      target.format = chosenFormat;
      const fs::path name =
          fileimport::PathFromText(input).filename().replace_extension(target.format->extension);
      target.output =
          options.outputDir.empty()
              ? fileimport::PathFromText(input).replace_extension(target.format->extension)
              : fileimport::PathFromText(options.outputDir) / name;
    }
    targets.push_back(std::move(target));
  }

  BatchConverter converter(options, console);
  const std::size_t threads = std::min(JobsFor(options), options.inputs.size());
  const std::size_t failed = ConvertBatch(options, targets, converter, console, threads);
  console.EndProgress();
  if (failed > 0 && options.inputs.size() > 1) {
    console.Line("shpconv: " + std::to_string(failed) + " of " +
                 std::to_string(options.inputs.size()) + " files failed");
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace shpconv
