// PrivateTempDir::Create and RemoveWithoutMemory on POSIX systems.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "fileimport/ImportShp.h"
#include "fileimport/Leftovers.h"
#include "fileimport/LoaderInput.h"
#include "fileimport/PrivateTempDir.h"

namespace fileimport {

namespace fs = std::filesystem;

namespace {

void ClearLeftoversOnce(const fs::path& base, const std::string& prefix) {
  static std::mutex mutex;
  static std::set<std::pair<fs::path, std::string>> cleared;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleared.insert({base, prefix}).second) return;
  }
  ClearLeftoverDirectories(base, prefix);
}

}  // namespace

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(const std::string& prefix,
                                                       std::string& error) {
  std::error_code code;
  fs::path base = fs::temp_directory_path(code);
  if (code) base = "/tmp";
  // The first directory of a prefix clears those that killed runs left.
  ClearLeftoversOnce(base, prefix);
  // Named with the owner's tag, so that a later run can tell it is gone.
  std::string pattern = (base / (prefix + "-" + OwnProcessTag() + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the directory with mode 0700 under a name no one else has.
  if (!mkdtemp(buffer.data())) {
    error = "cannot create a temporary directory in " + base.string() + ": " +
            std::error_code(errno, std::generic_category()).message();
    return nullptr;
  }
  try {
    return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(fs::path(buffer.data())));
  } catch (...) {
    // No memory for its owner: the directory made goes again.
    rmdir(buffer.data());
    throw;
  }
}

bool PrivateTempDir::RemoveWithoutMemory(const fs::path& path) noexcept {
  const int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    for (const char* name : {kWorkTemporaryName, kWorkInputCopyName}) unlinkat(directory, name, 0);
    close(directory);
  }
  return rmdir(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace fileimport
