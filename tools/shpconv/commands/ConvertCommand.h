// shpconv convert IN... [-o OUT | -d OUTDIR [-f FORMAT]] [--drop-debris]
// [--force] [-q] [-j N] [--layout objects|plugin]: each input imported as
// the host would import it and written as OBJ + MTL, glTF (.gltf + .bin +
// PNGs) or binary glTF (.glb), laid out as the file's objects or as the
// plug-in's meshes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace shpconv {

// The values of --layout.
constexpr const char* kObjectsLayout = "objects";
constexpr const char* kPluginLayout = "plugin";

struct ConvertOptions {
  std::vector<std::string> inputs;
  std::string output;     // -o: the one output file; its extension gives the format
  std::string outputDir;  // -d: where each input's output goes
  std::string format;     // -f: glb, gltf or obj where no -o names the file
  bool dropDebris = false;
  // --layout: "objects" (the file's objects, by name at their origins) or
  // "plugin" (one part per host mesh, as the plug-in gives them).
  std::string layout = kObjectsLayout;
  bool force = false;
  bool quiet = false;
  // -j: how many files are converted at once; 0: one per core. At most
  // kMaxWatchedDirs.
  std::size_t jobs = 0;
  // Files dropped on the program (no option of the command line): an
  // existing output is kept and the new one takes the next free name.
  bool keepExisting = false;
};

// Adds the subcommand and its options to `app`, read into `options`.
CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions& options);

// Expands the inputs' wildcards where the system leaves that to the program
// (os::ExpandWildcards) and converts every input, going on after one that
// fails. Returns 0 when all were written, 1 when any failed (or a pattern
// matched nothing, an input is missing or a folder holds no .shp file), 2
// for options that do not fit together. A folder stands for the .shp files
// below it, each written beside itself or into the same tree below -d.
int RunConvert(ConvertOptions options);

}  // namespace shpconv
