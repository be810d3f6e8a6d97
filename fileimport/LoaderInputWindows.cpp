// LinkInputAs on Windows: the copy stays.
#include <filesystem>

#include "fileimport/LoaderInput.h"

namespace fileimport {

bool LinkInputAs(const std::filesystem::path&, const std::filesystem::path&) {
  return false;
}

}  // namespace fileimport
