// Writing a command's output files all or nothing: each file goes to a
// temporary name beside its final one and is moved into place only when
// every file has been written; when a move fails, the files moved before
// are taken back and the ones they replaced put back, so that a failure
// leaves the folder as it was. An interrupt waits until the set is whole
// (or gone).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fileimport/FileSystem.h"
#include "fileimport/OutputFile.h"

namespace shpconv {

using fileimport::OutputFile;

// The files a run reads, which none of its outputs may replace: known by
// device and file number, whatever name or link leads to them.
class InputFiles {
 public:
  // `input` as the user named it; a file that is not there is left out.
  void Add(const std::string& input);
  // The input that `path` is, as the user named it, or nullptr.
  const std::string* Find(const std::filesystem::path& path) const;

 private:
  std::map<fileimport::FileId, std::string> inputs_;
};

struct WriteRules {
  bool replace = false;                // --force: existing regular files may be replaced
  std::string input;                   // the file the set comes from, as messages name it
  const InputFiles* inputs = nullptr;  // none of them is replaced, even with `replace`
};

// Why the files at `paths` may not be written now, or empty: one of them
// is an input, or something other than a regular file (a directory, a
// device, a named pipe, a socket: never replaced), or, without `replace`,
// exists.
std::string RefusalToWrite(const std::vector<std::filesystem::path>& paths,
                           const WriteRules& rules);

// Writes `files` after the same checks. On failure `error` says why and the
// folder holds what it held before: no temporary, no file of the set, and
// every file the set replaced put back as it was (or, when that fails too,
// `error` names where it stays).
bool WriteOutputFiles(const std::vector<OutputFile>& files, const WriteRules& rules,
                      std::string& error);

}  // namespace shpconv
