/*
 * Takes one input of a batch through three steps: Refusal decides whether it may be converted,
 * Convert builds its outputs in memory as a Converted, and Finish prints the messages and writes
 * the files. ConvertNow runs them in that order. claimed_ and written_ tie the steps of different
 * inputs together: FinishOrThrow fills them after a successful write, and Refusal reads them
 * through EarlierOwner for the inputs that follow. Convert touches neither, which lets it run
 * apart from the other two.
 */
#include "batch/BatchConverter.h"

#include <exception>
#include <memory>
#include <new>
#include <system_error>

#include "batch/Summary.h"
#include "fileimport/FileSystem.h"
#include "fileimport/PathText.h"
#include "fileimport/RegularFile.h"
#include "fileimport/TextureFileNames.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

// Makes names comparable without needing the file to exist: in the folder /work, "a/../b.glb"
// becomes "/work/b.glb". If the current folder cannot be determined, the path is returned
// unchanged.
fs::path Absolute(const fs::path& path) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal();
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code code;
  // This finds links and other spellings of one file, but it fails when either file is missing, as
  // an output usually is before its first writing. The names decide then.
  if (fs::equivalent(a, b, code)) return true;
  return fileimport::SameNameKey(Absolute(a)) == fileimport::SameNameKey(Absolute(b));
}

}  // namespace

std::string BatchConverter::Refusal(const std::string& input, const Target& target) const {
  std::string refusal = RefusalOfInput(input, target);
  if (!refusal.empty()) return refusal;
  const std::vector<fs::path> paths = FixedOutputPaths(*target.format, target.output);
  // Asked before the general write rules and without regard to options_.force: forcing may replace
  // an older file, but not one that this run has just made from another input.
  for (const fs::path& path : paths) {
    if (const std::string* earlier = EarlierOwner(path)) {
      return input + ": " + fileimport::TextOfPath(path) + " is already written by this run for " +
             *earlier;
    }
  }
  return RefusalToWrite(paths, RulesFor(input));
}

bool BatchConverter::RefusedAnyway(const std::string& input, const Target& target) const {
  // These are Refusal's checks without EarlierOwner, the one that depends on what has been written
  // so far.
  return !RefusalOfInput(input, target).empty() ||
         !RefusalToWrite(FixedOutputPaths(*target.format, target.output), RulesFor(input)).empty();
}

// The outcome is told by fields: `error` for an exception, `failure` with `imported` false for a
// failed import, otherwise `exported` and `summary`. An exception must not leave this function,
// since noexcept would end the process.
Converted BatchConverter::Convert(const std::string& input, const Target& target,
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
    // Import and export get the same pointer, so they agree on the layout: null for the plugin
    // layout, otherwise the objects that the import fills and the export reads.
    writers::FileObjects* byObject = options_.layout == kPluginLayout ? nullptr : &objects;
    result.imported =
        ImportInto(*directory, request, style, model, result.lines, result.failure, byObject);
    // The directory is needed for the import only. From here on `directory` may point to a
    // destroyed object and must not be used; one lent by the caller is untouched, as `own` is null
    // then.
    own.reset();
    if (!result.imported) return result;
    const fs::path textureDir = Absolute(fileimport::PathFromText(input)).parent_path();
    result.exported =
        ExportModel(model, *target.format, Absolute(target.output), textureDir, byObject);
    result.summary = Summary(input, target, model, result.exported);
  } catch (const std::bad_alloc&) {
    // A swap allocates nothing, so the text made at the start can be delivered even now.
    result.error.swap(noMemory);
    result.outOfMemory = true;
  } catch (const std::exception& error) {
    // Joining this message can itself run out of memory, and the handler beside this one would not
    // catch that.
    try {
      result.error = input + ": " + error.what();
    } catch (const std::bad_alloc&) {
      result.error.swap(noMemory);
      result.outOfMemory = true;
    }
  }
  return result;
}

bool BatchConverter::Finish(const std::string& input, const Target& target, Converted& converted) {
  try {
    return FinishOrThrow(input, target, converted);
  } catch (const std::bad_alloc&) {
    console_.LineWithoutMemory({"shpconv: ", input.c_str(), ": not enough memory to convert it"});
    return false;
  }
}

bool BatchConverter::ConvertNow(const std::string& input, const Target& target) {
  const std::string refusal = Refusal(input, target);
  if (!refusal.empty()) return Fail(refusal);
  Converted converted = Convert(input, target, nullptr);
  return Finish(input, target, converted);
}

bool BatchConverter::Fail(const std::string& message) {
  console_.Line("shpconv: " + message);
  return false;
}

WriteRules BatchConverter::RulesFor(const std::string& input) const {
  return WriteRules{options_.force, input, &inputs_};
}

// Looks by name first, then by file identity: written_ leads from the identity to the key under
// which claimed_ holds the input.
const std::string* BatchConverter::EarlierOwner(const fs::path& path) const {
  auto earlier = claimed_.find(fileimport::SameNameKey(Absolute(path)));
  // Another name of a file this run wrote: a folder whose names compare
  // without case on a system whose names do not, or a link.
  fileimport::FileId id;
  if (earlier == claimed_.end() && !written_.empty() && fileimport::IdOfFile(path, id)) {
    const auto same = written_.find(id);
    if (same != written_.end()) earlier = claimed_.find(same->second);
  }
  return earlier == claimed_.end() ? nullptr : &earlier->second;
}

std::string BatchConverter::RefusalOfInput(const std::string& input, const Target& target) const {
  std::string kindError;
  if (!fileimport::CheckRegularFile(fileimport::PathFromText(input), input, kindError))
    return kindError;
  if (SameFile(fileimport::PathFromText(input), target.output)) {
    return input + ": the output " + fileimport::TextOfPath(target.output) +
           " would replace the input";
  }
  return {};
}

bool BatchConverter::FinishOrThrow(const std::string& input, const Target& target,
                                   Converted& converted) {
  for (const std::string& line : converted.lines) console_.Line(line);
  // Not even the message fitted in memory, so the exception is raised again here for Finish to
  // report without allocating.
  if (converted.outOfMemory && converted.error.empty()) throw std::bad_alloc();
  if (!converted.error.empty()) return Fail(converted.error);
  // An empty `failure` means that the boxes printed above have said it all; the file still counts
  // as failed.
  if (!converted.imported) return converted.failure.empty() ? false : Fail(converted.failure);
  fileimport::ExportResult& exported = converted.exported;
  if (!exported.error.empty()) return Fail(input + ": " + exported.error);
  for (const std::string& warning : exported.warnings)
    console_.Line("shpconv: warning: " + warning);

  std::string error;
  std::error_code code;
  const fs::path directory = Absolute(target.output).parent_path();
  // The return value is false for a folder that already exists as well as for an error, so it is
  // dropped and only `code` is tested.
  if (fs::create_directories(directory, code), code) {
    return Fail("cannot create " + fileimport::TextOfPath(directory) + ": " + code.message());
  }
  // Has to come before the write and the recording below, which both take the paths as they stand
  // in exported.files by then.
  fileimport::GiveTexturesNamesOfTheirOwn(
      exported, [this](const fs::path& path) { return EarlierOwner(path) != nullptr; });
  if (!WriteOutputFiles(exported.files, RulesFor(input), error)) return Fail(error);
  // Reached only after a successful write, so a failed input claims nothing. The identity can be
  // asked for only now that the file exists; where that fails, the name alone protects it.
  for (const OutputFile& file : exported.files) {
    const fs::path key = fileimport::SameNameKey(file.path);
    claimed_[key] = input;
    fileimport::FileId id;
    if (fileimport::IdOfFile(file.path, id)) written_[id] = key;
  }
  if (!options_.quiet) console_.Result(converted.summary);
  return true;
}

}  // namespace shpconv
