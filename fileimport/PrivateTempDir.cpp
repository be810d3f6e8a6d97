#include "fileimport/PrivateTempDir.h"

#include <system_error>

namespace fileimport {

// Create() and RemoveWithoutMemory() are the system's: PrivateTempDirPosix.cpp
// or PrivateTempDirWindows.cpp.

PrivateTempDir::~PrivateTempDir() {
  // remove_all lists the directory into paths it allocates, and memory
  // running out inside a destructor ends the process; an import leaves
  // only files of known names, which go without.
  if (RemoveWithoutMemory(path_)) return;
  try {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  } catch (...) {
    // No memory to list what else is there: it stays, as after a kill, for
    // the next run's clearing of leftovers.
  }
}

}  // namespace fileimport
