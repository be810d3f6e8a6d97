/*
 * Settles the output names of a whole batch before any of it is written. TakeFreeNames goes
 * through the targets in order and keeps the paths already given out in `planned`, so that two
 * inputs with the same output name get different ones; Taken tests a name against that set and the
 * disk.
 */
#include "batch/FreeName.h"

#include <string>
#include <system_error>

#include "fileimport/FileSystem.h"
#include "fileimport/ModelExport.h"

namespace shpconv {
namespace {

namespace fs = std::filesystem;

// Far more copies than anyone keeps; past that the output is left as it
// is, and refused as existing.
constexpr int kMaxCopyNumber = 9999;

// The link itself is examined, so a dangling link counts as taken, and so does a path that cannot
// be examined.
bool Taken(const Target& target, const fs::path& output, const std::set<fs::path>& planned) {
  for (const fs::path& path : fileimport::FixedOutputPaths(*target.format, output)) {
    std::error_code code;
    if (fs::symlink_status(path, code).type() != fs::file_type::not_found) return true;
    if (planned.count(fileimport::SameNameKey(fs::absolute(path, code)))) return true;
  }
  return false;
}

}  // namespace

void TakeFreeNames(std::vector<Target>& targets) {
  std::set<fs::path> planned;
  for (Target& target : targets) {
    if (Taken(target, target.output, planned)) {
      const fs::path folder = target.output.parent_path();
      const fs::path extension = target.output.extension();
      const fs::path::string_type stem = target.output.stem().native();
      // Each try starts from the original stem: "a.glb" gives "a (2).glb", then "a (3).glb", never
      // "a (2) (3).glb".
      for (int copy = 2; copy <= kMaxCopyNumber; ++copy) {
        fs::path::string_type name = stem;
        const std::string number = " (" + std::to_string(copy) + ")";
        name.append(number.begin(), number.end());
        const fs::path candidate = folder / fs::path(name + extension.native());
        if (!Taken(target, candidate, planned)) {
          target.keptExisting = target.output;
          target.output = candidate;
          break;
        }
      }
    }
    std::error_code code;
    for (const fs::path& path : fileimport::FixedOutputPaths(*target.format, target.output))
      planned.insert(fileimport::SameNameKey(fs::absolute(path, code)));
  }
}

}  // namespace shpconv
