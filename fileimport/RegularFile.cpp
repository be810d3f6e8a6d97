/*
 * Asks the file system what a path finally leads to, and refuses it only when something other than
 * a regular file is known to be there.
 */
#include "fileimport/RegularFile.h"

#include <system_error>

namespace fileimport {

bool CheckRegularFile(const std::filesystem::path& path, const std::string& shown,
                      std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status status = fs::status(path, code);  // follows links
  if (code || !fs::exists(status) || fs::is_regular_file(status)) return true;
  reason = shown + " is not a regular file";
  return false;
}

}  // namespace fileimport
