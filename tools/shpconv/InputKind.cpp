/*
 * Judges an input by its file status alone, without opening it; only a path that exists and is not
 * a regular file sets `error`.
 */
#include "InputKind.h"

#include <filesystem>
#include <system_error>

#include "os/Os.h"

namespace shpconv {

bool CheckRegularFile(const std::string& input, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status status = fs::status(os::PathFromText(input), code);  // follows links
  if (code || !fs::exists(status) || fs::is_regular_file(status)) return true;
  error = input + " is not a regular file";
  return false;
}

}  // namespace shpconv
