// PrivateTempDir::Create on Windows.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <system_error>

#include "fileimport/ImportShp.h"
#include "fileimport/LoaderInput.h"
#include "fileimport/PathText.h"
#include "fileimport/PrivateTempDir.h"
#include "fileimport/UniqueName.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

std::string LastErrorText() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
}

fs::path TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return fs::path(L".");
  return fs::path(std::wstring(buffer, length));
}

}  // namespace

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(const std::string& prefix,
                                                       std::string& error) {
  // The user's temporary folder is the user's own; the unique name keeps
  // other runs out.
  const fs::path base = TempFolder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path candidate = base / (PathFromText(prefix).native() + L"-" + UniqueNameSuffix());
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      try {
        return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(candidate));
      } catch (...) {
        // No memory for its owner: the directory made goes again.
        RemoveDirectoryW(candidate.c_str());
        throw;
      }
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = "cannot create a temporary directory in " + TextOfPath(base) + ": " + LastErrorText();
  return nullptr;
}

bool PrivateTempDir::RemoveWithoutMemory(const fs::path& path) noexcept {
  // The names are put together in a buffer of the stack; a longer path is
  // left to remove_all.
  wchar_t name[1024];
  const std::size_t length = std::wcslen(path.c_str());
  for (const char* file : {kWorkTemporaryName, kWorkInputCopyName}) {
    const std::size_t fileLength = std::strlen(file);
    if (length + 1 + fileLength >= sizeof name / sizeof name[0]) return false;
    std::wmemcpy(name, path.c_str(), length);
    name[length] = L'\\';
    for (std::size_t i = 0; i <= fileLength; ++i) name[length + 1 + i] = file[i];
    DeleteFileW(name);
  }
  return RemoveDirectoryW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

}  // namespace fileimport
