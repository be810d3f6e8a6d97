#include "fileimport/LoaderInput.h"

#include <fstream>
#include <system_error>

#include "fileimport/PathText.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

bool CanRead(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return static_cast<bool>(stream);
}

}  // namespace

LoaderInput::~LoaderInput() {
  std::error_code ignored;
  if (!copy_.empty()) fs::remove(copy_, ignored);
}

bool LoaderInput::Prepare(const std::string& input, const fs::path& workDir, std::size_t limit,
                          std::string& failure) {
  const fs::path inputPath = PathFromText(input);
  if (LoaderPathOf(inputPath, path_) && path_.size() <= limit) return true;
  const fs::path copy = workDir / kWorkInputCopyName;
  if (!LoaderPathOf(copy, path_)) {
    failure = input + ": the temporary directory " + TextOfPath(workDir) +
              " has no path the loader can open";
    return false;
  }
  // A long path costs a link, not a copy of a file of any size.
  if (LinkInputAs(inputPath, copy)) {
    copy_ = copy;
    return true;
  }
  std::error_code code;
  fs::copy_file(inputPath, copy, fs::copy_options::overwrite_existing, code);
  if (!code) {
    copy_ = copy;
    // A read-only input gives a read-only copy, which Windows would not
    // remove with the directory.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, code);
    return true;
  }
  if (!CanRead(inputPath)) return true;
  failure = "cannot copy " + input + " into " + TextOfPath(workDir) + ": " + code.message();
  return false;
}

}  // namespace fileimport
