/*
 * Creates, moves, identifies and sets aside files through the Win32 API. WriteNewFile puts the
 * bytes under a fresh name beside the target and hands that name back in `written`, a file
 * MoveIntoPlace can then move to its final name. KeepOldFile gives an existing file a second name,
 * by hard link or else by renaming it. Failures come back as text built from the thread's last
 * error code, so that code has to be read or saved before another API call changes it.
 */
#include <windows.h>

#include <system_error>

#include "fileimport/FileSystem.h"
#include "fileimport/PathText.h"
#include "fileimport/UniqueName.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

std::string LastErrorText() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
}

}  // namespace

// Upper case by the invariant locale, as near as Windows gets to the file
// system's own comparison of names.
fs::path SameNameKey(const fs::path& path) {
  std::wstring upper = path.native();
  // LCMapStringW rejects a source length of 0, so an empty path skips the call and stays empty.
  if (!upper.empty()) {
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.c_str(),
                 static_cast<int>(path.native().size()), upper.data(),
                 static_cast<int>(upper.size()));
  }
  return fs::path(upper);
}

bool WriteNewFile(const fs::path& prefix, const std::string& marker,
                  const std::vector<std::uint8_t>& bytes, const fs::path& shownAs,
                  fs::path& written, std::string& error) {
  HANDLE file = INVALID_HANDLE_VALUE;
  fs::path name;
  for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
    name = fs::path(prefix.native() + PathFromText(marker).native() + UniqueNameSuffix());
    // CREATE_NEW fails when the name exists: the file is ours alone.
    file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    // Only a name already taken is worth another attempt; a missing folder or denied access would
    // fail the same way under each new name.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
    return false;
  }
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
    // is asked for as 1, 1 and 0.5.
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD count = 0;
    if (!WriteFile(file, data, chunk, &count, nullptr) || count == 0) {
      error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
      CloseHandle(file);
      // The file was opened with no sharing, so its handle must be closed before the delete can
      // succeed.
      DeleteFileW(name.c_str());
      return false;
    }
    data += count;
    left -= count;
  }
  if (!CloseHandle(file)) {
    error = "cannot write " + TextOfPath(shownAs) + ": " + LastErrorText();
    DeleteFileW(name.c_str());
    return false;
  }
  written = name;
  return true;
}

MoveResult MoveIntoPlace(const fs::path& from, const fs::path& to, bool replace,
                         std::string& reason) {
  // Without MOVEFILE_REPLACE_EXISTING the move itself refuses an existing
  // target.
  if (MoveFileExW(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    return MoveResult::Moved;
  }
  const DWORD failure = GetLastError();
  // TargetExists is an answer for the no-replace case alone and leaves `reason` untouched; with
  // `replace` the same codes end as Failed with a text.
  if (!replace && (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS)) {
    return MoveResult::TargetExists;
  }
  SetLastError(failure);
  reason = LastErrorText();
  return MoveResult::Failed;
}

bool IdOfFile(const fs::path& path, FileId& id) {
  // No access asked for: this opens whatever is there, even a file in use.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return false;
  id.device = information.dwVolumeSerialNumber;
  // The two 32-bit halves make one number: high 2 and low 5 give 0x200000005. The cast comes first
  // because a 32-bit value cannot be shifted by 32.
  id.file =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

bool KeepOldFile(const fs::path& path, const std::string& marker, fs::path& kept, bool& renamed,
                 std::string& reason) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path name(path.native() + PathFromText(marker).native() + UniqueNameSuffix());
    // Both refuse a name that exists: it is ours alone.
    if (CreateHardLinkW(name.c_str(), path.c_str(), nullptr)) {
      kept = name;
      // False tells the caller that `path` still names the old file; true, below, that the name is
      // now free.
      renamed = false;
      return true;
    }
    DWORD failure = GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) continue;
    // No hard links here (FAT, some network shares): the old file itself
    // moves aside.
    if (MoveFileExW(path.c_str(), name.c_str(), 0)) {
      kept = name;
      renamed = true;
      return true;
    }
    failure = GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) continue;
    // Puts back the saved code, which LastErrorText reads after the loop.
    SetLastError(failure);
    break;
  }
  reason = LastErrorText();
  return false;
}

}  // namespace fileimport
