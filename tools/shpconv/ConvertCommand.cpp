#include "ConvertCommand.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <system_error>

#include "Console.h"
#include "ModelExport.h"
#include "OutputFormat.h"
#include "PrivateImport.h"
#include "os/Os.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

struct Target {
  fs::path output;  // as the user will read it
  OutputFormat format = OutputFormat::Glb;
};

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Summary(const std::string& input, const Target& target, const model::Model& model,
                    const ExportResult& exported) {
  std::size_t vertices = 0, triangles = 0;
  for (const model::Mesh& mesh : model.meshes) {
    vertices += mesh.vertices.size();
    triangles += mesh.triangles.size();
  }
  return input + " -> " + os::TextOfPath(target.output) + ": " +
         Counted(model.meshes.size(), "mesh", "meshes") + ", " +
         Counted(vertices, "vertex", "vertices") + ", " +
         Counted(triangles, "triangle", "triangles") + ", " +
         Counted(model.materials.size(), "material", "materials") + ", " +
         std::to_string(exported.texturesFound) + " of " + std::to_string(exported.texturesWanted) +
         " textures found";
}

fs::path Absolute(const fs::path& path) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal();
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code code;
  if (fs::equivalent(a, b, code)) return true;
  return Absolute(a) == Absolute(b);
}

class BatchConverter {
 public:
  BatchConverter(const ConvertOptions& options, Console& console)
      : options_(options), console_(console) {}

  // Converts one input; false when it failed (and has said why).
  bool Convert(const std::string& input, const Target& target) {
    try {
      return ConvertOrThrow(input, target);
    } catch (const std::bad_alloc&) {
      return Fail(input + ": not enough memory to convert it");
    }
  }

 private:
  bool Fail(const std::string& message) {
    console_.Line("shpconv: " + message);
    return false;
  }

  bool ConvertOrThrow(const std::string& input, const Target& target) {
    if (SameFile(os::PathFromText(input), target.output)) {
      return Fail(input + ": the output " + os::TextOfPath(target.output) +
                  " would replace the input");
    }
    for (const fs::path& path : FixedOutputPaths(target.format, target.output)) {
      auto earlier = claimed_.find(Absolute(path));
      if (earlier != claimed_.end()) {
        return Fail(input + ": " + os::TextOfPath(path) + " is already written by this run for " +
                    earlier->second);
      }
      std::error_code code;
      if (!options_.force && fs::exists(fs::symlink_status(path, code))) {
        return Fail(os::TextOfPath(path) + " already exists (use --force to replace it)");
      }
    }

    ImportRequest request;
    request.input = input;
    request.dropDebris = options_.dropDebris;
    request.hideNotice = options_.quiet;
    if (options_.inputs.size() > 1) request.linePrefix = input + ": ";
    model::Model model;
    std::string failure;
    if (!ImportFile(request, console_, model, failure)) {
      return failure.empty() ? false : Fail(failure);
    }

    const fs::path textureDir = Absolute(os::PathFromText(input)).parent_path();
    ExportResult exported = ExportModel(model, target.format, Absolute(target.output), textureDir);
    if (!exported.error.empty()) return Fail(input + ": " + exported.error);
    for (const std::string& warning : exported.warnings)
      console_.Line("shpconv: warning: " + warning);

    std::string error;
    std::error_code code;
    const fs::path directory = Absolute(target.output).parent_path();
    if (fs::create_directories(directory, code), code) {
      return Fail("cannot create " + os::TextOfPath(directory) + ": " + code.message());
    }
    if (!WriteOutputFiles(exported.files, options_.force, error)) return Fail(error);
    for (const OutputFile& file : exported.files) claimed_[file.path] = input;
    if (!options_.quiet) console_.Line(Summary(input, target, model, exported));
    return true;
  }

  const ConvertOptions& options_;
  Console& console_;
  std::map<fs::path, std::string> claimed_;  // outputs of this run, by the input they came from
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "shpconv convert: %s\nRun with --help for more information.\n",
               message.c_str());
  return 2;
}

}  // namespace

int RunConvert(const ConvertOptions& options) {
  std::optional<OutputFormat> chosenFormat;
  if (!options.format.empty()) {
    chosenFormat = FormatNamed(options.format);
    if (!chosenFormat)
      return UsageError("-f takes glb, gltf or obj, not \"" + options.format + "\"");
  }
  if (!options.output.empty()) {
    if (options.inputs.size() != 1)
      return UsageError("-o names one output; use -d OUTDIR for several inputs");
    if (!FormatOfPath(options.output)) {
      return UsageError("cannot tell the format of \"" + options.output +
                        "\": its name must end in .obj, .gltf or .glb");
    }
  }

  Console console(stderr, options.inputs.size() > 1 && !options.quiet);
  if (!options.outputDir.empty()) {
    std::error_code code;
    fs::create_directories(os::PathFromText(options.outputDir), code);
    if (code) {
      console.Line("shpconv: cannot create " + options.outputDir + ": " + code.message());
      return 1;
    }
  }

  BatchConverter converter(options, console);
  std::size_t failed = 0;
  for (std::size_t i = 0; i < options.inputs.size(); ++i) {
    const std::string& input = options.inputs[i];
    Target target;
    if (!options.output.empty()) {
      target.output = os::PathFromText(options.output);
      target.format = *FormatOfPath(target.output);
    } else {
      target.format = chosenFormat.value_or(OutputFormat::Glb);
      const fs::path name =
          os::PathFromText(input).filename().replace_extension(ExtensionOf(target.format));
      target.output = options.outputDir.empty()
                          ? os::PathFromText(input).replace_extension(ExtensionOf(target.format))
                          : os::PathFromText(options.outputDir) / name;
    }
    if (options.inputs.size() > 1) {
      console.Progress("[" + std::to_string(i + 1) + "/" + std::to_string(options.inputs.size()) +
                       "] " + input);
    }
    if (!converter.Convert(input, target)) ++failed;
  }
  console.EndProgress();
  if (failed > 0 && options.inputs.size() > 1) {
    console.Line("shpconv: " + std::to_string(failed) + " of " +
                 std::to_string(options.inputs.size()) + " files failed");
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace shpconv
