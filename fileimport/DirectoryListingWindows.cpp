/*
 * Lists a directory by a wildcard search whose first call already fetches an entry, hence the loop
 * that tests last.
 */
#include <windows.h>

#include <cwchar>
#include <memory>

#include "fileimport/DirectoryListing.h"

namespace fileimport {
namespace {

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};

}  // namespace

bool ListDirectory(const std::filesystem::path& directory,
                   std::vector<std::filesystem::path>& names) {
  const std::wstring pattern = (directory / L"*").native();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  // No match at all counts as an empty listing, not as a failure.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  const std::unique_ptr<void, FindCloser> closer(find);
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) {
      continue;
    }
    names.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  // Zero from FindNextFileW means the end or an error; only the last error tells which.
  return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace fileimport
