/*
 * Looks up the path's status and reports on stderr only the case where nothing is there.
 */
#include "MissingInput.h"

#include <filesystem>
#include <system_error>

#include "Console.h"
#include "fileimport/PathText.h"
#include "os/Os.h"

namespace shpconv {

bool SaidMissing(const std::string& input) {
  std::error_code code;
  const std::filesystem::file_status status =
      std::filesystem::status(fileimport::PathFromText(input), code);  // follows links
  // A lookup that fails otherwise, for lack of permission say, has another type, so false does not
  // promise a readable input.
  if (status.type() != std::filesystem::file_type::not_found) return false;
  os::WriteText(stderr, "shpconv: " + EscapedControls(input) + ": no such file or folder\n");
  return true;
}

}  // namespace shpconv
