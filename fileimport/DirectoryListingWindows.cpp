/*
 * Lists a directory through FindFirstFileW and FindNextFileW, as bare names or with a kind read
 * from each entry's attributes. The first call already delivers an entry, hence the do-while
 * loops, in which continue still moves on to the next entry.
 */
#include <windows.h>

#include <cwchar>
#include <memory>

#include "fileimport/DirectoryListing.h"

namespace fileimport {
namespace {

// Search handles must be closed with FindClose, not CloseHandle.
struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};

}  // namespace

bool ListDirectory(const std::filesystem::path& directory,
                   std::vector<std::filesystem::path>& names) {
  const std::wstring pattern = (directory / L"*").native();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  // Nothing matching the pattern counts as an empty listing, such as an empty drive root, which
  // has no "." entry.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // Takes the handle only after the check above, since INVALID_HANDLE_VALUE is not null and would
  // be passed to FindClose.
  const std::unique_ptr<void, FindCloser> closer(find);
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) {
      continue;
    }
    names.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  // FindNextFileW returns zero both at the end and on an error; only this code means the listing
  // is complete.
  return GetLastError() == ERROR_NO_MORE_FILES;
}

bool ListDirectoryEntries(const std::filesystem::path& directory,
                          std::vector<DirectoryEntry>& entries) {
  const std::wstring pattern = (directory / L"*").native();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  const std::unique_ptr<void, FindCloser> closer(find);
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) {
      continue;
    }
    // A reparse point on a folder is a junction or a link: it may lead out
    // of the folder walked, or back into it.
    const DWORD attributes = data.dwFileAttributes;
    EntryKind kind = EntryKind::File;
    // Tested first, so that the reparse attribute decides only between a folder and a link to one.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      kind =
          attributes & FILE_ATTRIBUTE_REPARSE_POINT ? EntryKind::LinkToFolder : EntryKind::Folder;
    } else if (attributes & FILE_ATTRIBUTE_DEVICE) {
      kind = EntryKind::Other;
    }
    entries.push_back(DirectoryEntry{data.cFileName, kind});
  } while (FindNextFileW(find, &data));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace fileimport
