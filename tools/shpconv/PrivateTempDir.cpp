#include "PrivateTempDir.h"

#include <system_error>

#include "os/Os.h"

namespace shpconv {

namespace fs = std::filesystem;

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(std::string& error) {
  fs::path made;
  if (!os::MakePrivateDirectory(os::TempFolder(), made, error)) return nullptr;
  return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(std::move(made)));
}

PrivateTempDir::~PrivateTempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool PrivateTempDir::AddInputName(const std::string& name, const fs::path& target,
                                  std::string& error) {
  std::error_code code;
  const fs::path link = path_ / os::PathFromText(name);
  // A link is made for a missing target too: the loader then reports that
  // it cannot open the file, as it would have for the path itself.
  fs::create_symlink(target, link, code);
  if (!code) return true;
  // Without links (Windows, as a rule): a copy, or for a missing target
  // nothing, which the loader reports the same way.
  std::error_code missing;
  if (!fs::exists(target, missing)) return true;
  fs::copy_file(target, link, code);
  // A read-only input gives a read-only copy, which Windows would refuse
  // to remove with the directory.
  if (!code) fs::permissions(link, fs::perms::owner_write, fs::perm_options::add, code);
  if (!code) return true;
  error = "cannot make " + os::TextOfPath(link) + " for " + os::TextOfPath(target) + ": " +
          code.message();
  return false;
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& directory, std::string& error) {
  std::error_code code;
  previous_ = fs::current_path(code);
  if (!code) fs::current_path(directory, code);
  if (code) {
    error = "cannot enter " + os::TextOfPath(directory) + ": " + code.message();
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
