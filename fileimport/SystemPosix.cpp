// The import library's system calls on POSIX systems.
#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "fileimport/PrivateTempDir.h"

namespace fileimport {

namespace fs = std::filesystem;

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(const std::string& prefix,
                                                       std::string& error) {
  std::error_code code;
  fs::path base = fs::temp_directory_path(code);
  if (code) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the directory with mode 0700 under a name no one else has.
  if (!mkdtemp(buffer.data())) {
    error = "cannot create a temporary directory in " + base.string() + ": " +
            std::error_code(errno, std::generic_category()).message();
    return nullptr;
  }
  return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(fs::path(buffer.data())));
}

}  // namespace fileimport
