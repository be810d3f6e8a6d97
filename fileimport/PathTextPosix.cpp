/*
 * Passes paths through as the bytes they are, in both directions, since POSIX file names carry no
 * encoding to convert.
 */
#include "fileimport/PathText.h"

namespace fileimport {

namespace fs = std::filesystem;

fs::path PathFromText(const std::string& text) {
  return fs::path(text);
}

bool IsValidPathText(const std::string&) {
  return true;
}

std::string TextOfPath(const fs::path& path) {
  return path.string();
}

bool LoaderPathOf(const fs::path& path, std::string& narrow) {
  narrow = path.native();
  return true;
}

}  // namespace fileimport
