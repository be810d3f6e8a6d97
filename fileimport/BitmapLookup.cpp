#include "fileimport/BitmapLookup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "fileimport/DirectoryListing.h"
#include "fileimport/PathText.h"
#include "platform/InputFile.h"
#include "shp/AsciiCase.h"
#include "writers/GltfText.h"

namespace fileimport {

bool ReadBitmapFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFileToRead(path),
                                                             std::fclose);
  if (!file) return false;
  bytes.clear();
  std::uint8_t block[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, file.get());
    bytes.insert(bytes.end(), block, block + got);
    if (got < sizeof block) return !std::ferror(file.get());
  }
}
namespace {

namespace fs = std::filesystem;

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

BitmapFolder::BitmapFolder(fs::path directory) : directory_(std::move(directory)) {
  std::vector<fs::path> fileNames;
  listed_ = ListDirectory(directory_, fileNames);
  if (!listed_) return;  // exact names only
  // The entries' types are asked only for the names looked up.
  for (fs::path& fileName : fileNames) {
    std::string name = TextOfPath(fileName);
    // A name the system's narrow text cannot hold (outside the ANSI code
    // page) is no SHP name; its stand-in characters must match nothing.
    if (PathFromText(name) != fileName) continue;
    std::string key = shp::LowerAscii(name);
    byLowerName_[std::move(key)].push_back({std::move(name), directory_ / fileName});
  }
  for (auto& [key, entries] : byLowerName_) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
  }
}

fs::path BitmapFolder::ExactFile(const std::string& name) const {
  if (listed_) {
    const auto found = byLowerName_.find(shp::LowerAscii(name));
    if (found == byLowerName_.end()) return {};
    for (const Entry& entry : found->second) {
      if (entry.name == name) return IsRegularFile(entry.path) ? entry.path : fs::path();
    }
    // A folder that ignores letter case opens the name as another case of
    // it: that one is found in the next step, under its own name.
    return {};
  }
  // Unlisted (a folder that may be entered but not read): the name itself.
  const fs::path path = directory_ / PathFromText(name);
  return IsRegularFile(path) ? path : fs::path();
}

fs::path BitmapFolder::OtherCaseFile(const std::string& name) const {
  const auto found = byLowerName_.find(shp::LowerAscii(name));
  if (found == byLowerName_.end()) return {};
  for (const Entry& entry : found->second) {
    if (IsRegularFile(entry.path)) return entry.path;
  }
  return {};
}

fs::path BitmapFolder::Find(const std::string& fileName) const {
  if (!IsPlainFileName(fileName)) return {};
  const std::string utf8 = writers::Latin1AsUtf8(fileName);
  const bool hasUtf8Form = utf8 != fileName;
  if (fs::path path = ExactFile(fileName); !path.empty()) return path;
  if (hasUtf8Form) {
    if (fs::path path = ExactFile(utf8); !path.empty()) return path;
  }
  if (fs::path path = OtherCaseFile(fileName); !path.empty()) return path;
  if (hasUtf8Form) return OtherCaseFile(utf8);
  return {};
}

}  // namespace fileimport
