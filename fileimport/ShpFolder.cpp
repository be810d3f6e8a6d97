#include "fileimport/ShpFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "fileimport/DirectoryListing.h"
#include "fileimport/PathText.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

char LowerAscii(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// Name order alike on every system: without case first, so that "B.shp"
// does not come before "a.shp", then as the bytes are, so that the order
// is total.
bool NameBefore(const fs::path& a, const fs::path& b) {
  const std::string textA = TextOfPath(a), textB = TextOfPath(b);
  const bool before =
      std::lexicographical_compare(textA.begin(), textA.end(), textB.begin(), textB.end(),
                                   [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
  const bool after =
      std::lexicographical_compare(textB.begin(), textB.end(), textA.begin(), textA.end(),
                                   [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
  return before || (!after && textA < textB);
}

}  // namespace

std::string TextBelow(const std::string& folder, const fs::path& relative) {
  if (relative.empty()) return folder;
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder +
         (separated ? "" : std::string(1, static_cast<char>(fs::path::preferred_separator))) +
         TextOfPath(relative);
}

bool HasShpExtension(const fs::path& name) {
  const std::string text = TextOfPath(name.filename());
  static constexpr char kExtension[] = ".shp";
  const std::size_t length = sizeof kExtension - 1;
  if (text.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (LowerAscii(text[text.size() - length + i]) != kExtension[i]) return false;
  }
  return true;
}

ShpFolderListing FindShpFiles(const fs::path& folder, const std::string& shown) {
  ShpFolderListing listing;
  // Depth first with an explicit stack: a deep tree cannot run the stack
  // out. Each folder's entries go on it in reverse order, so that they come
  // off in name order.
  struct Pending {
    fs::path relative;
    bool isFolder;
  };
  std::vector<Pending> pending{{fs::path(), true}};
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    if (!next.isFolder) {
      listing.files.push_back(std::move(next.relative));
      continue;
    }
    std::vector<DirectoryEntry> entries;
    errno = 0;
    if (!ListDirectoryEntries(next.relative.empty() ? folder : folder / next.relative, entries)) {
      const int error = errno;
      listing.files.clear();
      listing.error = "cannot read the folder " + TextBelow(shown, next.relative) +
                      (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
      return listing;
    }
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
      return NameBefore(b.name, a.name);
    });
    for (DirectoryEntry& entry : entries) {
      if (entry.kind == EntryKind::Folder) {
        pending.push_back({next.relative / entry.name, true});
      } else if (entry.kind == EntryKind::File && HasShpExtension(entry.name)) {
        pending.push_back({next.relative / entry.name, false});
      }
    }
  }
  return listing;
}

}  // namespace fileimport
