// LinkInputAs on POSIX systems.
#include <filesystem>
#include <system_error>

#include "fileimport/LoaderInput.h"

namespace fileimport {

namespace fs = std::filesystem;

bool LinkInputAs(const fs::path& input, const fs::path& name) {
  std::error_code code;
  fs::create_hard_link(input, name, code);
  if (!code) return true;
  // Another file system (TMPDIR elsewhere), or one without hard links.
  const fs::path absolute = fs::absolute(input, code);
  if (code) return false;
  fs::create_symlink(absolute, name, code);
  return !code;
}

}  // namespace fileimport
