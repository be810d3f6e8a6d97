#include "fileimport/TextureFileNames.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "fileimport/PathText.h"
#include "shp/AsciiCase.h"
#include "writers/GltfText.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

// The .gltf's reference to an image, as the writer writes it.
std::string UriMember(const fs::path& file) {
  return "\"uri\":\"" + writers::FileNameAsUri(TextOfPath(file.filename())) + "\"";
}

// Points the .gltf of `result` (its first file) at `to` where it named `from`.
void Repoint(ExportResult& result, const fs::path& from, const fs::path& to) {
  std::vector<std::uint8_t>& json = result.files.front().bytes;
  const std::string old = UriMember(from), now = UriMember(to);
  const auto at = std::search(json.begin(), json.end(), old.begin(), old.end());
  if (at == json.end()) return;
  const auto offset = at - json.begin();
  json.erase(at, at + static_cast<std::ptrdiff_t>(old.size()));
  json.insert(json.begin() + offset, now.begin(), now.end());
}

}  // namespace

void GiveTexturesNamesOfTheirOwn(ExportResult& result,
                                 const std::function<bool(const fs::path&)>& writtenThisRun) {
  // The output's own names, in lower case: its PNG names differ whatever
  // the letter case, and so do the new ones.
  std::set<std::string> own;
  for (const OutputFile& file : result.files) {
    own.insert(shp::LowerAscii(TextOfPath(file.path.filename())));
  }
  for (std::size_t index : result.textureFiles) {
    OutputFile& file = result.files[index];
    if (!writtenThisRun(file.path)) continue;
    const std::string stem = TextOfPath(file.path.stem());
    const std::string extension = TextOfPath(file.path.extension());
    for (int n = 2;; ++n) {
      const fs::path candidate =
          file.path.parent_path() / PathFromText(stem + "-" + std::to_string(n) + extension);
      std::error_code code;
      if (own.count(shp::LowerAscii(TextOfPath(candidate.filename()))) ||
          writtenThisRun(candidate) || fs::exists(fs::symlink_status(candidate, code))) {
        continue;
      }
      own.insert(shp::LowerAscii(TextOfPath(candidate.filename())));
      Repoint(result, file.path, candidate);
      file.path = candidate;
      break;
    }
  }
}

}  // namespace fileimport
