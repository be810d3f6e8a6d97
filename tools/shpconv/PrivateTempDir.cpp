#include "PrivateTempDir.h"

#include <stdlib.h>

#include <system_error>
#include <vector>

namespace shpconv {

namespace fs = std::filesystem;

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(std::string& error) {
  std::error_code code;
  fs::path base = fs::temp_directory_path(code);
  if (code) base = "/tmp";
  std::string pattern = (base / "shpconv-XXXXXX").string();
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

PrivateTempDir::~PrivateTempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool PrivateTempDir::AddInputName(const std::string& name, const fs::path& target,
                                  std::string& error) {
  std::error_code code;
  const fs::path link = path_ / name;
  // A link is made for a missing target too: the loader then reports that
  // it cannot open the file, as it would have for the path itself.
  fs::create_symlink(target, link, code);
  if (!code) return true;
  fs::copy_file(target, link, code);
  if (!code) return true;
  error = "cannot make " + link.string() + " for " + target.string() + ": " + code.message();
  return false;
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& directory, std::string& error) {
  std::error_code code;
  previous_ = fs::current_path(code);
  if (!code) fs::current_path(directory, code);
  if (code) {
    error = "cannot enter " + directory.string() + ": " + code.message();
    return;
  }
  entered_ = true;
}

ScopedCurrentDir::~ScopedCurrentDir() {
  if (!entered_) return;
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

}  // namespace shpconv
