// One file of a convert batch: whether it may be converted (the refusal
// policy: no input replaced, nothing but regular files, no output written
// twice in a run, none replaced without --force), its import and encoding,
// and the writing of its outputs with what it has to say.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Console.h"
#include "OutputFiles.h"
#include "PrivateImport.h"
#include "batch/Target.h"
#include "commands/ConvertCommand.h"
#include "fileimport/FileSystem.h"
#include "fileimport/ModelExport.h"

namespace shpconv {

// What converting one file gives before anything of it is written or
// printed: the boxes of its import and its output set.
struct Converted {
  std::vector<std::string> lines;  // the boxes, as printed
  bool imported = false;
  std::string failure;       // when not imported: what is still to be said (may be empty)
  std::string error;         // set when something else went wrong, out of memory among it
  bool outOfMemory = false;  // memory ran out; `error` is empty when not even its text fitted
  fileimport::ExportResult exported;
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
  std::string Refusal(const std::string& input, const Target& target) const;

  // True when Refusal is bound to refuse `input` whatever the earlier inputs
  // write (outputs are only ever added, never over an input or anything
  // but a regular file), so it need not be imported ahead (and no worker
  // opens an input that is no regular file).
  bool RefusedAnyway(const std::string& input, const Target& target) const;

  // Imports `input` and encodes its output set, printing and writing
  // nothing: safe on any thread when `directory` is given; without it a
  // private directory is made, which only the main thread may do.
  Converted Convert(const std::string& input, const Target& target,
                    const PrivateDir* directory) const noexcept;

  // Prints what `converted` has to say and writes its output set; false
  // when the file failed (and has said why).
  bool Finish(const std::string& input, const Target& target, Converted& converted);

  // Refusal, Convert and Finish in one, on the main thread.
  bool ConvertNow(const std::string& input, const Target& target);

  bool Fail(const std::string& message);

 private:
  WriteRules RulesFor(const std::string& input) const;

  std::string RefusalOfInput(const std::string& input, const Target& target) const;

  bool FinishOrThrow(const std::string& input, const Target& target, Converted& converted);

  // The input for which this run wrote `path` (by name or as the same
  // file), or null.
  const std::string* EarlierOwner(const std::filesystem::path& path) const;

  const ConvertOptions& options_;
  Console& console_;
  std::map<std::filesystem::path, std::string>
      claimed_;  // outputs of this run, by the input they came from
  std::map<fileimport::FileId, std::filesystem::path>
      written_;        // the same files by identity, to their keys in claimed_
  InputFiles inputs_;  // every input of the run, none of them replaced
};

}  // namespace shpconv
