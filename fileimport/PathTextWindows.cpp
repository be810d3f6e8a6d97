/*
 * Converts paths between UTF-8 text, the native wide form and the ANSI form. Each conversion calls
 * the system twice, first for the length and then to fill a string of that size. PathFromText and
 * IsValidPathText share WideOf and differ in the flags: without any, bad bytes are replaced, and
 * with MB_ERR_INVALID_CHARS they make it fail.
 */
#include <windows.h>

#include "fileimport/PathText.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

std::wstring WideOf(const std::string& text, DWORD flags, bool& valid) {
  valid = true;
  // The system call fails on a size of zero, so empty text is answered here and counts as valid.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
  if (length <= 0) {
    valid = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

fs::path PathFromText(const std::string& text) {
  bool valid;
  return fs::path(WideOf(text, 0, valid));
}

bool IsValidPathText(const std::string& text) {
  bool valid;
  WideOf(text, MB_ERR_INVALID_CHARS, valid);
  return valid;
}

std::string TextOfPath(const fs::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  }
  return text;
}

bool LoaderPathOf(const fs::path& path, std::string& narrow) {
  const std::wstring& wide = path.native();
  narrow.clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // The flag turns best-fit letters into the default character, and usedDefault then reports them,
  // so one test covers both cases.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return false;
  narrow.assign(static_cast<std::size_t>(length), '\0');
  // The second call must agree with the first; otherwise the name is cleared, so that a partly
  // filled one never reaches the caller.
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, narrow.data(), length,
                          nullptr, &usedDefault) != length ||
      usedDefault) {
    narrow.clear();
    return false;
  }
  return true;
}

}  // namespace fileimport
