#include "OutputFiles.h"

#include <system_error>

#include "fileimport/PathText.h"
#include "fileimport/RegularFile.h"
#include "os/Os.h"
#include "seams/InterruptSeam.h"
#include "seams/MoveFailureSeam.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

// Temporaries and the second names of replaced files are the output's name
// + this + a unique part.
constexpr const char* kTemporaryMarker = ".shpconv-";

std::string ExistsMessage(const fs::path& path) {
  return fileimport::TextOfPath(path) + " already exists (use --force to replace it)";
}

std::string CannotWrite(const fs::path& path, const std::string& reason) {
  return "cannot write " + fileimport::TextOfPath(path) + ": " + reason;
}

// One file of a set on its way into place.
struct Placement {
  fs::path temporary;  // until moved
  bool moved = false;
  fs::path kept;  // the file it replaces, under a second name; empty when new
  bool keptRenamed = false;
  bool keepsPermissions = false;  // the file it replaces had `permissions`, which stay
  fs::perms permissions = fs::perms::none;
};

// Takes back the files of `placements` moved so far and puts back the ones
// they replaced, last first; removes the temporaries. What cannot be put
// back is added to `error`, with where it stays.
void Undo(const std::vector<OutputFile>& files, std::vector<Placement>& placements,
          std::string& error) {
  for (std::size_t i = placements.size(); i-- > 0;) {
    const fs::path& path = files[i].path;
    Placement& placement = placements[i];
    std::error_code ignored;
    if (!placement.moved) fs::remove(placement.temporary, ignored);
    if (placement.kept.empty()) {
      if (placement.moved) fs::remove(path, ignored);
      continue;
    }
    if (!placement.moved && !placement.keptRenamed) {
      fs::remove(placement.kept, ignored);  // a second name only: `path` is still the old file
      continue;
    }
    std::string reason;
    if (fileimport::MoveIntoPlace(placement.kept, path, true, reason) !=
        fileimport::MoveResult::Moved) {
      error += "; the older " + fileimport::TextOfPath(path) + " cannot be put back (" + reason +
               ") and stays as " + fileimport::TextOfPath(placement.kept);
    }
  }
}

bool WriteAndMove(const std::vector<OutputFile>& files, bool replace, std::string& error) {
  std::vector<Placement> placements;
  placements.reserve(files.size());
  for (const OutputFile& file : files) {
    Placement placement;
    if (!fileimport::WriteNewFile(file.path, kTemporaryMarker, file.bytes, file.path,
                                  placement.temporary, error)) {
      Undo(files, placements, error);
      return false;
    }
    placements.push_back(std::move(placement));
    InterruptSeam("temporary-written");
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& path = files[i].path;
    Placement& placement = placements[i];
    std::string reason;
    std::error_code code;
    const fs::file_status old = fs::status(path, code);
    if (replace && fs::is_regular_file(old)) {
      placement.keepsPermissions = true;
      placement.permissions = old.permissions();
    }
    if (replace && fs::exists(fs::symlink_status(path, code)) &&
        !fileimport::KeepOldFile(path, kTemporaryMarker, placement.kept, placement.keptRenamed,
                                 reason)) {
      error = CannotWrite(path, reason);
      Undo(files, placements, error);
      return false;
    }
    MoveFailureSeam(path, placement.temporary);
    const fileimport::MoveResult moved =
        fileimport::MoveIntoPlace(placement.temporary, path, replace, reason);
    if (moved != fileimport::MoveResult::Moved) {
      error = moved == fileimport::MoveResult::TargetExists ? ExistsMessage(path)
                                                            : CannotWrite(path, reason);
      Undo(files, placements, error);
      return false;
    }
    placement.moved = true;
    InterruptSeam("file-moved");
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Placement& placement = placements[i];
    std::error_code ignored;
    if (!placement.kept.empty()) fs::remove(placement.kept, ignored);
    // Given once the set is whole: a read-only file among it would stop
    // the set's undoing on Windows.
    if (placement.keepsPermissions) {
      fs::permissions(files[i].path, placement.permissions, fs::perm_options::replace, ignored);
    }
  }
  return true;
}

}  // namespace

void InputFiles::Add(const std::string& input) {
  fileimport::FileId id;
  if (fileimport::IdOfFile(fileimport::PathFromText(input), id)) inputs_.emplace(id, input);
}

const std::string* InputFiles::Find(const fs::path& path) const {
  fileimport::FileId id;
  if (inputs_.empty() || !fileimport::IdOfFile(path, id)) return nullptr;
  const auto found = inputs_.find(id);
  return found == inputs_.end() ? nullptr : &found->second;
}

std::string RefusalToWrite(const std::vector<fs::path>& paths, const WriteRules& rules) {
  for (const fs::path& path : paths) {
    if (const std::string* input = rules.inputs ? rules.inputs->Find(path) : nullptr) {
      return rules.input + ": the output " + fileimport::TextOfPath(path) +
             " would replace the input" + (*input == rules.input ? "" : " " + *input);
    }
    std::string notRegular;
    if (!fileimport::CheckRegularFile(path, fileimport::TextOfPath(path), notRegular))
      return notRegular;
    std::error_code code;
    if (!rules.replace && fs::exists(fs::symlink_status(path, code))) return ExistsMessage(path);
  }
  return {};
}

bool WriteOutputFiles(const std::vector<OutputFile>& files, const WriteRules& rules,
                      std::string& error) {
  std::vector<fs::path> paths;
  for (const OutputFile& file : files) paths.push_back(file.path);
  error = RefusalToWrite(paths, rules);
  if (!error.empty()) return false;
  // An interrupt waits until the set is written and in place, or cleaned
  // away after a failure: the folder never holds temporaries or part of a
  // set. Interrupted, the process ends right after this section.
  os::InterruptsDeferred deferred;
  return WriteAndMove(files, rules.replace, error);
}

}  // namespace shpconv
