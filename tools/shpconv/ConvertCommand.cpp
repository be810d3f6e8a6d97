#include "ConvertCommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Console.h"
#include "InputKind.h"
#include "InterruptCleanup.h"
#include "OutputFiles.h"
#include "PrivateImport.h"
#include "WorkerPool.h"
#include "fileimport/ModelExport.h"
#include "fileimport/OutputFormat.h"
#include "fileimport/TextureFileNames.h"
#include "os/Os.h"

namespace shpconv {
namespace {

using fileimport::ExportModel;
using fileimport::ExportResult;
using fileimport::FixedOutputPaths;
using fileimport::FormatNamed;
using fileimport::FormatOfPath;
using fileimport::OutputFormat;

namespace fs = std::filesystem;

constexpr const char* kObjectsLayout = "objects";
constexpr const char* kPluginLayout = "plugin";

struct Target {
  fs::path output;  // as the user will read it
  const OutputFormat* format = &fileimport::DefaultOutputFormat();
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
  return os::SameNameKey(Absolute(a)) == os::SameNameKey(Absolute(b));
}

// What converting one file gives before anything of it is written or
// printed: the boxes of its import and its output set.
struct Converted {
  std::vector<std::string> lines;  // the boxes, as printed
  bool imported = false;
  std::string failure;       // when not imported: what is still to be said (may be empty)
  std::string error;         // set when something else went wrong, out of memory among it
  bool outOfMemory = false;  // memory ran out; `error` is empty when not even its text fitted
  ExportResult exported;
  std::string summary;
};

class BatchConverter {
 public:
  BatchConverter(const ConvertOptions& options, Console& console)
      : options_(options), console_(console) {
    for (const std::string& input : options.inputs) inputs_.Add(input);
  }

  // Why `input` may not be converted to `target` now, given what this run
  // wrote so far; empty when it may.
  std::string Refusal(const std::string& input, const Target& target) const {
    std::string refusal = RefusalOfInput(input, target);
    if (!refusal.empty()) return refusal;
    const std::vector<fs::path> paths = FixedOutputPaths(*target.format, target.output);
    for (const fs::path& path : paths) {
      auto earlier = claimed_.find(os::SameNameKey(Absolute(path)));
      if (earlier != claimed_.end()) {
        return input + ": " + os::TextOfPath(path) + " is already written by this run for " +
               earlier->second;
      }
    }
    return RefusalToWrite(paths, RulesFor(input));
  }

  // True when Refusal is bound to refuse `input` whatever the earlier inputs
  // write (outputs are only ever added, never over an input or anything
  // but a regular file), so it need not be imported ahead (and no worker
  // opens an input that is no regular file).
  bool RefusedAnyway(const std::string& input, const Target& target) const {
    return !RefusalOfInput(input, target).empty() ||
           !RefusalToWrite(FixedOutputPaths(*target.format, target.output), RulesFor(input))
                .empty();
  }

  // Imports `input` and encodes its output set, printing and writing
  // nothing: safe on any thread when `directory` is given; without it a
  // private directory is made, which only the main thread may do.
  Converted Convert(const std::string& input, const Target& target,
                    const PrivateDir* directory) const noexcept {
    Converted result;
    // The handlers' texts are made first: a handler that needed memory
    // would end the process, here where memory is what ran out.
    std::string noMemory;
    try {
      noMemory = input + ": not enough memory to convert it";
    } catch (const std::bad_alloc&) {
      result.outOfMemory = true;
      return result;
    }
    try {
      std::unique_ptr<PrivateDir> own;
      if (!directory) {
        own = PrivateDir::Make(result.failure);
        if (!own) return result;
        directory = own.get();
      }
      fileimport::ImportRequest request;
      request.input = input;
      request.dropDebris = options_.dropDebris;
      BoxLines style;
      style.hideNotice = options_.quiet;
      if (options_.inputs.size() > 1) style.prefix = input + ": ";
      model::Model model;
      writers::FileObjects objects;
      writers::FileObjects* byObject = options_.layout == kPluginLayout ? nullptr : &objects;
      result.imported =
          ImportInto(*directory, request, style, model, result.lines, result.failure, byObject);
      own.reset();
      if (!result.imported) return result;
      const fs::path textureDir = Absolute(os::PathFromText(input)).parent_path();
      result.exported =
          ExportModel(model, *target.format, Absolute(target.output), textureDir, byObject);
      result.summary = Summary(input, target, model, result.exported);
    } catch (const std::bad_alloc&) {
      result.error.swap(noMemory);
      result.outOfMemory = true;
    } catch (const std::exception& error) {
      try {
        result.error = input + ": " + error.what();
      } catch (const std::bad_alloc&) {
        result.error.swap(noMemory);
        result.outOfMemory = true;
      }
    }
    return result;
  }

  // Prints what `converted` has to say and writes its output set; false
  // when the file failed (and has said why).
  bool Finish(const std::string& input, const Target& target, Converted& converted) {
    try {
      return FinishOrThrow(input, target, converted);
    } catch (const std::bad_alloc&) {
      console_.LineWithoutMemory({"shpconv: ", input.c_str(), ": not enough memory to convert it"});
      return false;
    }
  }

  // Refusal, Convert and Finish in one, on the main thread.
  bool ConvertNow(const std::string& input, const Target& target) {
    const std::string refusal = Refusal(input, target);
    if (!refusal.empty()) return Fail(refusal);
    Converted converted = Convert(input, target, nullptr);
    return Finish(input, target, converted);
  }

  bool Fail(const std::string& message) {
    console_.Line("shpconv: " + message);
    return false;
  }

 private:
  WriteRules RulesFor(const std::string& input) const {
    return WriteRules{options_.force, input, &inputs_};
  }

  std::string RefusalOfInput(const std::string& input, const Target& target) const {
    std::string kindError;
    if (!CheckRegularFile(input, kindError)) return kindError;
    if (SameFile(os::PathFromText(input), target.output)) {
      return input + ": the output " + os::TextOfPath(target.output) + " would replace the input";
    }
    return {};
  }

  bool FinishOrThrow(const std::string& input, const Target& target, Converted& converted) {
    for (const std::string& line : converted.lines) console_.Line(line);
    if (converted.outOfMemory && converted.error.empty()) throw std::bad_alloc();
    if (!converted.error.empty()) return Fail(converted.error);
    if (!converted.imported) return converted.failure.empty() ? false : Fail(converted.failure);
    ExportResult& exported = converted.exported;
    if (!exported.error.empty()) return Fail(input + ": " + exported.error);
    for (const std::string& warning : exported.warnings)
      console_.Line("shpconv: warning: " + warning);

    std::string error;
    std::error_code code;
    const fs::path directory = Absolute(target.output).parent_path();
    if (fs::create_directories(directory, code), code) {
      return Fail("cannot create " + os::TextOfPath(directory) + ": " + code.message());
    }
    fileimport::GiveTexturesNamesOfTheirOwn(exported, [this](const fs::path& path) {
      return claimed_.count(os::SameNameKey(Absolute(path))) > 0;
    });
    if (!WriteOutputFiles(exported.files, RulesFor(input), error)) return Fail(error);
    for (const OutputFile& file : exported.files) claimed_[os::SameNameKey(file.path)] = input;
    if (!options_.quiet) console_.Line(converted.summary);
    return true;
  }

  const ConvertOptions& options_;
  Console& console_;
  std::map<fs::path, std::string> claimed_;  // outputs of this run, by the input they came from
  InputFiles inputs_;                        // every input of the run, none of them replaced
};

std::string ProgressText(std::size_t count, std::size_t total, const std::string& input) {
  return "[" + std::to_string(count) + "/" + std::to_string(total) + "] " + input;
}

// One file after the other, as the user listed them; returns how many
// failed.
std::size_t ConvertInTurn(const ConvertOptions& options, const std::vector<Target>& targets,
                          BatchConverter& converter, Console& console) {
  std::size_t failed = 0;
  for (std::size_t i = 0; i < options.inputs.size(); ++i) {
    if (options.inputs.size() > 1) {
      console.Progress(ProgressText(i + 1, options.inputs.size(), options.inputs[i]));
    }
    if (!converter.ConvertNow(options.inputs[i], targets[i])) ++failed;
  }
  return failed;
}

// Several files at once, on `threads` worker threads, with the same
// outcome as ConvertInTurn. The workers only import and encode, each file in
// a private directory that the main thread made (and removes) in deferred
// sections. The main thread alone takes interrupts, prints and writes: it
// handles the files in input order as they are ready, so the lines, the
// refusals (which depend on what earlier files wrote) and the output sets
// are those of a run in turn. Returns how many failed.
std::size_t ConvertAtOnce(const ConvertOptions& options, const std::vector<Target>& targets,
                          BatchConverter& converter, Console& console, std::size_t threads) {
  struct Job {
    bool ready = false;
    bool skipped = false;  // refused anyway: not imported ahead
    std::unique_ptr<PrivateDir> directory;
    Converted converted;
  };
  // An import leaves its directory empty, so a finished file's directory
  // serves the next one: fewer directories made and removed one by one on
  // the main thread.
  std::vector<std::unique_ptr<PrivateDir>> idle;
  const std::vector<std::string>& inputs = options.inputs;
  const std::size_t total = inputs.size();
  std::vector<Job> jobs(total);
  // Files imported ahead of the one to be finished next wait in memory:
  // a few per thread at most.
  const std::size_t ahead = 4 * threads;
  // Files handed out beyond one per thread wait in the pool's queue, so a
  // thread that finishes goes on while the main thread writes.
  const std::size_t inFlight = std::min(2 * threads, kMaxWatchedDirs);
  std::size_t failed = 0, started = 0, running = 0, finished = 0;
  WorkerPool pool(threads);
  while (finished < total) {
    while (running < inFlight && started < total && started < finished + ahead) {
      Job& job = jobs[started];
      const std::string& input = inputs[started];
      const Target& target = targets[started];
      if (converter.RefusedAnyway(input, target)) {
        job.skipped = job.ready = true;
      } else if (!idle.empty()) {
        job.directory = std::move(idle.back());
        idle.pop_back();
      } else if (!(job.directory = PrivateDir::Make(job.converted.failure))) {
        job.ready = true;
      }
      if (job.directory) {
        const PrivateDir* directory = job.directory.get();
        Converted* converted = &job.converted;
        pool.Submit(started, [&converter, &input, &target, directory, converted] {
          *converted = converter.Convert(input, target, directory);
        });
        ++running;
      }
      ++started;
    }
    if (!jobs[finished].ready) {
      const std::size_t id = pool.WaitForFinished();
      idle.push_back(std::move(jobs[id].directory));
      jobs[id].ready = true;
      --running;
      continue;
    }
    Job& job = jobs[finished];
    const std::string& input = inputs[finished];
    const std::string refusal = converter.Refusal(input, targets[finished]);
    bool done;
    if (!refusal.empty()) {
      done = converter.Fail(refusal);
    } else if (job.skipped) {
      done = converter.ConvertNow(input, targets[finished]);
    } else {
      done = converter.Finish(input, targets[finished], job.converted);
    }
    if (!done) ++failed;
    job.converted = Converted();
    ++finished;
    console.Progress(ProgressText(finished, total, input));
  }
  return failed;
}

// -j, or one thread per core.
std::size_t JobsFor(const ConvertOptions& options) {
  std::size_t jobs = options.jobs;
  if (jobs == 0) jobs = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(jobs, 1, kMaxWatchedDirs);
}

int UsageError(const std::string& message) {
  os::WriteText(stderr, "shpconv convert: " + EscapedControls(message) +
                            "\nRun with --help for more information.\n");
  return 2;
}

}  // namespace

int RunConvert(const ConvertOptions& options) {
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
    fs::create_directories(os::PathFromText(options.outputDir), code);
    if (code) {
      console.Line("shpconv: cannot create " + options.outputDir + ": " + code.message());
      return 1;
    }
  }

  std::vector<Target> targets;
  for (const std::string& input : options.inputs) {
    Target target;
    if (!options.output.empty()) {
      target.output = os::PathFromText(options.output);
      target.format = FormatOfPath(target.output);
    } else {
      target.format = chosenFormat;
      const fs::path name =
          os::PathFromText(input).filename().replace_extension(target.format->extension);
      target.output = options.outputDir.empty()
                          ? os::PathFromText(input).replace_extension(target.format->extension)
                          : os::PathFromText(options.outputDir) / name;
    }
    targets.push_back(std::move(target));
  }

  BatchConverter converter(options, console);
  const std::size_t threads = std::min(JobsFor(options), options.inputs.size());
  const std::size_t failed = threads > 1
                                 ? ConvertAtOnce(options, targets, converter, console, threads)
                                 : ConvertInTurn(options, targets, converter, console);
  console.EndProgress();
  if (failed > 0 && options.inputs.size() > 1) {
    console.Line("shpconv: " + std::to_string(failed) + " of " +
                 std::to_string(options.inputs.size()) + " files failed");
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace shpconv
