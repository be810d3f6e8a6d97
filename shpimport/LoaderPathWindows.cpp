#include <windows.h>

#include "shpimport/LoaderPath.h"

namespace shpimport {
namespace {

bool Utf8ToWide(const std::string& text, std::wstring& wide) {
  if (text.empty()) {
    wide.clear();
    return true;
  }
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.assign(static_cast<std::size_t>(length), L'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length) ==
         length;
}

// The ANSI form of `wide`, only when every character has one: no
// best-fit replacement ("é" for "e" would name another file).
bool WideToAnsi(const std::wstring& wide, std::string& ansi) {
  if (wide.empty()) {
    ansi.clear();
    return true;
  }
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return false;
  ansi.assign(static_cast<std::size_t>(length), '\0');
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, &ansi[0], length,
                             nullptr, &usedDefault) == length &&
         !usedDefault;
}

}  // namespace

bool ToLoaderPath(const std::string& pathUtf8, const std::filesystem::path& workDir,
                  std::string& loaderPath, std::string& failure) {
  std::wstring wide;
  if (!Utf8ToWide(pathUtf8, wide)) {
    failure = pathUtf8 + ": the path is not valid UTF-8";
    return false;
  }
  if (WideToAnsi(wide, loaderPath)) return true;
  // The loader cannot name this file; it reads a copy under a plain name in
  // the private directory, whose path the system gives in ANSI form.
  const std::wstring copy = (workDir / kAnsiCopyName).wstring();
  if (!WideToAnsi(copy, loaderPath)) {
    failure = pathUtf8 + ": the temporary directory has no ANSI path for the loader";
    return false;
  }
  // A file that cannot be read is the loader's to report, by the caller's
  // name: it then opens the copy's name, where nothing is.
  if (CopyFileW(wide.c_str(), copy.c_str(), TRUE)) {
    // A read-only input gives a read-only copy, which would stay behind
    // when the directory is removed.
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

}  // namespace shpimport
