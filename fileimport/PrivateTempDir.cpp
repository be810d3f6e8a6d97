#include "fileimport/PrivateTempDir.h"

#include <system_error>

namespace fileimport {

// Create() is the system's: PrivateTempDirPosix.cpp or PrivateTempDirWindows.cpp.

PrivateTempDir::~PrivateTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace fileimport
