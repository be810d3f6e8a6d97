// The import library's system calls on Windows.
#include <windows.h>

#include <atomic>
#include <system_error>

#include "fileimport/PrivateTempDir.h"
#include "fileimport/SystemText.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

std::string LastErrorText() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
}

// A name part no other directory of this process has, and most likely no
// other process: the process id, a counter, and the clock.
std::wstring UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The atomic counter alone tells calls in this process apart, even from two threads. The
  // remainder keeps the clock part to ten digits at most: process 1234, first call, clock
  // 5000000000 gives "1234-0-999999972".
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
         std::to_wstring(static_cast<unsigned long long>(now.QuadPart) % 1000000007ULL);
}

fs::path TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // Zero means the call failed; a length above MAX_PATH is the size it would have needed, not text
  // in the buffer. Both fall back to the current directory.
  if (length == 0 || length > MAX_PATH) return fs::path(L".");
  return fs::path(std::wstring(buffer, length));
}

}  // namespace

fs::path PathFromSystemText(const std::string& text) {
  if (text.empty()) return {};
  // With no output buffer the call only measures. The explicit length leaves out a terminator, so
  // `wide` gets exactly the converted characters.
  const int size =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return fs::path(wide);
}

// A character that the ANSI code page lacks comes out as a substitute, so the text may not lead
// back to the same path.
std::string SystemTextOfPath(const fs::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(const std::string& prefix,
                                                       std::string& error) {
  // The user's temporary folder is the user's own; the unique name keeps
  // other runs out.
  const fs::path base = TempFolder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path candidate = base / (PathFromSystemText(prefix).native() + L"-" + UniqueSuffix());
    // Creation fails on an existing name, so success means this call made the directory.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(candidate));
    }
    // Only a name clash is worth another suffix; a missing or write-protected base folder would
    // refuse the next name too.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error =
      "cannot create a temporary directory in " + SystemTextOfPath(base) + ": " + LastErrorText();
  return nullptr;
}

}  // namespace fileimport
