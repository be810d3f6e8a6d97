/*
 * Sets up the convert subcommand for CLI11 and runs it. RunConvert settles everything that can be
 * refused early (wildcards, format, layout, -o, missing inputs) and returns before a folder is
 * made or a file converted. It then flattens files and folders into two lists, inputs and targets,
 * in which the same index means the same file. ConvertBatch works through both lists with the
 * converter and console, and its count of failures decides the exit code.
 */
#include "commands/ConvertCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Console.h"
#include "InterruptCleanup.h"
#include "MissingInput.h"
#include "batch/BatchConverter.h"
#include "batch/FreeName.h"
#include "batch/Schedule.h"
#include "batch/Target.h"
#include "fileimport/OutputFormat.h"
#include "fileimport/PathText.h"
#include "fileimport/ShpFolder.h"
#include "os/Os.h"

namespace shpconv {
namespace {

using fileimport::FormatNamed;
using fileimport::FormatOfPath;
using fileimport::OutputFormat;

namespace fs = std::filesystem;

// Returns the exit code for options that do not fit together, so a check can report and leave in
// one return statement. The message is escaped because it can quote what the user typed.
int UsageError(const std::string& message) {
  os::WriteText(stderr, "shpconv convert: " + EscapedControls(message) +
                            "\nRun with --help for more information.\n");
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
  command
      ->add_option("IN", options.inputs,
                   "The SHP files, plain or compressed, or folders: each stands for every .shp "
                   "file below it (any letter case, in name order, links to folders not "
                   "followed)")
      ->required();
  CLI::Option* output =
      command
          ->add_option("-o,--output", options.output,
                       "The output file; " + fileimport::FormatExtensionList(true) +
                           " chooses the format (default: IN with " +
                           fileimport::DefaultOutputFormat().extension + ")")
          ->type_name("OUT");
  CLI::Option* outputDir =
      command
          ->add_option("-d,--output-dir", options.outputDir,
                       "Write each output into OUTDIR, named after its input; a folder's "
                       "files in the same tree below OUTDIR")
          ->type_name("OUTDIR");
  CLI::Option* format = command
                            ->add_option("-f,--format", options.format,
                                         fileimport::FormatNameList() + " (without -o)")
                            ->type_name("FORMAT");
  // -o already settles both the place and, through its extension, the format, so the parser turns
  // down a command line that adds -d or -f to it. -d and -f may be combined.
  output->excludes(outputDir);
  output->excludes(format);
  command->add_flag("--drop-debris", options.dropDebris,
                    "Answer Yes to the import's question whether debris objects (names "
                    "ending in \"dest\") are left out");
  // The default shown and applied comes from the struct itself, so ConvertOptions remains the one
  // place that sets it.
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
  // The range starts at 1, so -j 0 is refused by the parser; 0 stays in the field only when the
  // option is not given, and there means one per core.
  command
      ->add_option("-j,--jobs", options.jobs,
                   "Convert N files at once (default: one per core; -j 1: one after the other). "
                   "Lines and outputs are the same either way")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, kMaxWatchedDirs));
  return command;
}

namespace {

// One input as the command line names it: a file, or a folder whose .shp
// files below it stand in its place.
struct NamedInput {
  std::string text;       // as typed (wildcards expanded)
  bool isFolder = false;  // when set, `found` holds its .shp files
  std::vector<fs::path> found;
};

// Sorts each input into a file or a folder's files, before anything is
// imported; false, having said why for each one, when any input is
// missing, a folder with no .shp file or a folder that cannot be read.
bool ResolveInputs(const std::vector<std::string>& texts, std::vector<NamedInput>& inputs) {
  bool resolved = true;
  for (const std::string& text : texts) {
    NamedInput input{text, false, {}};
    const fs::path path = fileimport::PathFromText(text);
    if (SaidMissing(text)) {
      resolved = false;
      // Goes on to the next input, so one run reports every bad input. The list then lacks the bad
      // ones and must not be used when the result is false.
      continue;
    }
    // With an error code is_directory returns false instead of throwing, so a path whose kind
    // cannot be read is kept as a file.
    std::error_code code;
    if (fs::is_directory(path, code)) {
      input.isFolder = true;
      fileimport::ShpFolderListing listing = fileimport::FindShpFiles(path, text);
      if (!listing.error.empty()) {
        os::WriteText(stderr, "shpconv: " + EscapedControls(listing.error) + "\n");
        resolved = false;
        continue;
      }
      if (listing.files.empty()) {
        os::WriteText(stderr, "shpconv: " + EscapedControls(text) +
                                  ": no .shp file in this folder or below it\n");
        resolved = false;
        continue;
      }
      input.found = std::move(listing.files);
    }
    inputs.push_back(std::move(input));
  }
  return resolved;
}

}  // namespace

// Takes the options by value because it rewrites the inputs twice: wildcards become names, then
// folders become their files.
int RunConvert(ConvertOptions options) {
  // cmd.exe leaves * and ? to the program.
  std::string wildcardError;
  // Comes before the -o check, which counts inputs: with -o, a pattern matching one file passes,
  // while one matching three is refused.
  if (!os::ExpandWildcards(options.inputs, wildcardError)) {
    os::WriteText(stderr, "shpconv convert: " + EscapedControls(wildcardError) + "\n");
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
    // This check also guarantees that the same lookup made later for the target does not give a
    // null format.
    if (!FormatOfPath(options.output)) {
      return UsageError("cannot tell the format of \"" + options.output +
                        "\": its name must end in " + fileimport::FormatExtensionList(true));
    }
  }

  std::vector<NamedInput> named;
  if (!ResolveInputs(options.inputs, named)) return 1;
  // front() exists here: -o was accepted for exactly one input, and a successful ResolveInputs
  // keeps an entry for each. A folder is refused even when it holds a single .shp file.
  if (!options.output.empty() && named.front().isFolder) {
    return UsageError(
        "-o names one output file; a folder's files go beside them, or into -d "
        "OUTDIR");
  }

  // Each input with its output: a folder's files beside themselves, or in
  // the same tree below OUTDIR.
  std::vector<std::string> inputs;
  std::vector<Target> targets;
  // Works out one file's output. With a .glb format and no -d, ships/a.shp gives ships/a.glb. With
  // -d out, the second argument is placed below it, so sub/a.shp gives out/sub/a.glb. Only the
  // last extension is replaced: a.v2.shp becomes a.v2.glb.
  const auto add = [&](const std::string& text, const fs::path& belowOutputDir) {
    Target target;
    if (!options.output.empty()) {
      target.output = fileimport::PathFromText(options.output);
      target.format = FormatOfPath(target.output);
    } else {
      target.format = chosenFormat;
      target.output =
          options.outputDir.empty()
              ? fileimport::PathFromText(text).replace_extension(target.format->extension)
              : fileimport::PathFromText(options.outputDir) /
                    fs::path(belowOutputDir).replace_extension(target.format->extension);
    }
    // Both lists grow together here and nowhere else, which keeps their indices matched.
    inputs.push_back(text);
    targets.push_back(std::move(target));
  };
  for (const NamedInput& input : named) {
    if (!input.isFolder) {
      // A file named directly loses its folders below OUTDIR: ships/a.shp counts as a.shp.
      add(input.text, fileimport::PathFromText(input.text).filename());
      continue;
    }
    // The relative path serves twice: joined to the folder's name it tells which file to read, and
    // alone it gives the place below OUTDIR.
    for (const fs::path& relative : input.found)
      add(fileimport::TextBelow(input.text, relative), relative);
  }
  // From here on the inputs are single files, so the counts below see a folder of three files as
  // three inputs.
  options.inputs = std::move(inputs);
  // Needs the finished target list, and must come before anything is written, since it settles the
  // output names.
  if (options.keepExisting) TakeFreeNames(targets);

  Console console(stderr, stdout, options.inputs.size() > 1 && !options.quiet);
  if (!options.outputDir.empty()) {
    std::error_code code;
    // Creates missing parents too and sets no error for a folder that already exists. It runs
    // after the input checks, so a mistyped input leaves no new folder behind.
    fs::create_directories(fileimport::PathFromText(options.outputDir), code);
    if (code) {
      console.Line("shpconv: cannot create " + options.outputDir + ": " + code.message());
      return 1;
    }
  }

  BatchConverter converter(options, console);
  // There are no more threads than files: eight jobs for three files give three threads.
  const std::size_t threads = std::min(JobsFor(options), options.inputs.size());
  const std::size_t failed = ConvertBatch(options, targets, converter, console, threads);
  console.EndProgress();
  // The summary is left out for a single file, where "1 of 1" would add nothing to that file's own
  // error.
  if (failed > 0 && options.inputs.size() > 1) {
    console.Result("shpconv: " + std::to_string(failed) + " of " +
                   std::to_string(options.inputs.size()) + " files failed");
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace shpconv
