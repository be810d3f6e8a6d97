/*
 * Hands the loader the caller's path unchanged and always reports success.
 */
#include "shpimport/LoaderPath.h"

namespace shpimport {

bool ToLoaderPath(const std::string& pathUtf8, const std::filesystem::path&,
                  std::string& loaderPath, std::string&) {
  loaderPath = pathUtf8;
  return true;
}

}  // namespace shpimport
