// shpconv: the SHP import of the plug-in, run on the command line into an
// in-memory model and written out as standard files.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "ConvertCommand.h"
#include "InfoCommand.h"
#include "InterruptCleanup.h"
#include "ShpVersion.h"
#include "UnpackCommand.h"
#include "os/Os.h"

namespace {

// The same code RunConvert returns for options that do not fit together, so both kinds of usage
// error look alike to a script.
constexpr int kUsageError = 2;

// Declares the three commands, parses, and runs the one named. The parser keeps references to the
// option structs and fills them during parse, so they must live until then.
int Main(int argc, char** argv) {
  CLI::App app{"Converts SHP model files to glTF and OBJ, and shows what is in them.", "shpconv"};
  // Exactly one command must be named, which is why the last return below can take convert for
  // granted.
  app.require_subcommand(1);
  // An option that a command does not know is an error there and is not tried on the main app.
  app.fallthrough(false);
  // The two literals are joined by the compiler, so SHP_VERSION has to be a string literal.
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
  CLI::App* convertCommand = app.add_subcommand(
      "convert", "Import SHP files as the plug-in does; write .glb, .gltf or .obj");
  convertCommand->footer(
      "Textures: each material's .bmp is looked for beside the input (exact name, then any "
      "letter case) and embedded as PNG in .glb, or written as PNG beside a .gltf. OBJ output "
      "copies nothing: map_Kd names the bitmap found by its path from the .mtl's folder, or "
      "the material's own file name when none was found.");
  convertCommand->add_option("IN", convert.inputs, "The SHP files, plain or compressed")
      ->required();
  CLI::Option* output =
      convertCommand
          ->add_option(
              "-o,--output", convert.output,
              "The output file; .obj, .gltf or .glb chooses the format (default: IN with .glb)")
          ->type_name("OUT");
  CLI::Option* outputDir = convertCommand
                               ->add_option("-d,--output-dir", convert.outputDir,
                                            "Write each output into OUTDIR, named after its input")
                               ->type_name("OUTDIR");
  CLI::Option* format =
      convertCommand->add_option("-f,--format", convert.format, "glb, gltf or obj (without -o)")
          ->type_name("FORMAT");
  // Giving -o with -d or with -f is a parse error and ends with code 2 before any input is read.
  // -d and -f may go together.
  output->excludes(outputDir);
  output->excludes(format);
  convertCommand->add_flag("--drop-debris", convert.dropDebris,
                           "Answer Yes to the import's question whether debris objects (names "
                           "ending in \"dest\") are left out");
  // The default is taken from the struct, so the value the help shows and the value used cannot
  // drift apart.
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
  // The range is checked only when -j is given, so the struct's 0 (one per core) stays when it is
  // absent, while an explicit -j 0 or -j 65 is refused. The upper end is the number of private
  // directories the interrupt handler can watch.
  convertCommand
      ->add_option("-j,--jobs", convert.jobs,
                   "Convert N files at once (default: one per core; -j 1: one after the other). "
                   "Lines and outputs are the same either way")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, shpconv::kMaxWatchedDirs));

  // --help and --version arrive as a ParseError too; app.exit prints their text and returns 0. The
  // library's various other codes are all folded into 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsageError;
  }

  // A command converts to true when it was named on the command line.
  if (*infoCommand) return shpconv::RunInfo(info);
  if (*unpackCommand) return shpconv::RunUnpack(unpack);
  return shpconv::RunConvert(convert);
}

}  // namespace

// The interrupt handler is installed before Main, so it is in place before any private directory
// is made. An exception that gets out of Main becomes one line on stderr and exit code 1, distinct
// from the 2 of a usage error.
int main(int argc, char** argv) {
  shpconv::os::Startup();
  shpconv::PrepareInterruptCleanup();
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "shpconv: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "shpconv: unexpected failure\n");
  }
  return 1;
}
