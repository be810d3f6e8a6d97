#include "OutputFiles.h"

#include <system_error>

#include "TestInterrupt.h"
#include "os/Os.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

std::string ExistsMessage(const fs::path& path) {
  return os::TextOfPath(path) + " already exists (use --force to replace it)";
}

void RemoveAll(const std::vector<fs::path>& paths) {
  for (const fs::path& path : paths) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

bool WriteAndMove(const std::vector<OutputFile>& files, bool replace, std::string& error) {
  std::vector<fs::path> temporaries;
  for (const OutputFile& file : files) {
    fs::path temporary;
    if (!os::WriteNewFile(file.path, file.bytes, file.path, temporary, error)) {
      RemoveAll(temporaries);
      return false;
    }
    temporaries.push_back(std::move(temporary));
    InterruptHereForTest("temporary-written");
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string reason;
    const os::MoveResult moved = os::MoveIntoPlace(temporaries[i], files[i].path, replace, reason);
    if (moved != os::MoveResult::Moved) {
      error = moved == os::MoveResult::TargetExists
                  ? ExistsMessage(files[i].path)
                  : "cannot write " + os::TextOfPath(files[i].path) + ": " + reason;
      RemoveAll({temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()});
      // Files moved before were new (nothing is replaced without `replace`),
      // so taking them away again leaves the directory as it was.
      if (!replace) {
        for (std::size_t k = 0; k < i; ++k) {
          std::error_code ignored;
          fs::remove(files[k].path, ignored);
        }
      }
      return false;
    }
    InterruptHereForTest("file-moved");
  }
  return true;
}

}  // namespace

bool WriteOutputFiles(const std::vector<OutputFile>& files, bool replace, std::string& error) {
  if (!replace) {
    for (const OutputFile& file : files) {
      std::error_code code;
      if (fs::exists(fs::symlink_status(file.path, code))) {
        error = ExistsMessage(file.path);
        return false;
      }
    }
  }
  // An interrupt waits until the set is written and in place, or cleaned
  // away after a failure: the folder never holds temporaries or part of a
  // set. Interrupted, the process ends right after this section.
  os::InterruptsDeferred deferred;
  return WriteAndMove(files, replace, error);
}

}  // namespace shpconv
