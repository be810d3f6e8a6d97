/*
 * Deletes a temporary when its output's file name equals an environment setting.
 */
#include "seams/MoveFailureSeam.h"

#include <cstdlib>
#include <system_error>

#include "fileimport/PathText.h"

namespace shpconv {

void MoveFailureSeam(const std::filesystem::path& output, const std::filesystem::path& temporary) {
  static const char* const wanted = std::getenv("SHPCONV_TEST_LOSE_TEMPORARY");
  if (!wanted || fileimport::TextOfPath(output.filename()) != wanted) return;
  // With an error_code, a failed removal does not throw into the caller.
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
}

}  // namespace shpconv
