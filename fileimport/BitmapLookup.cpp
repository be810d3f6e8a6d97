#include "fileimport/BitmapLookup.h"

#include <system_error>

#include "shp/AsciiCase.h"

namespace fileimport {
namespace {

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path FindTextureFile(const std::filesystem::path& directory,
                                      const std::string& fileName) {
  namespace fs = std::filesystem;
  if (!IsPlainFileName(fileName)) return {};
  std::error_code error;
  const fs::path exact = directory / fileName;
  if (fs::is_regular_file(exact, error)) return exact;

  std::string best;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code typeError;
    if (!shp::EqualIgnoringAsciiCase(name, fileName) || !entry->is_regular_file(typeError))
      continue;
    if (best.empty() || name < best) best = name;
  }
  return best.empty() ? fs::path() : directory / best;
}

}  // namespace fileimport
