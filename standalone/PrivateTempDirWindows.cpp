// The Windows form of the private directory: a new directory in the user's
// temporary folder (GetTempPathW), which is the user's own; the unique name
// keeps other imports out.
#include <windows.h>

#include <random>
#include <system_error>

#include "standalone/PrivateTempDir.h"

namespace standalone {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;

fs::path TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  // On success the length excludes the terminator; for a buffer too small it is the size needed,
  // so a value above MAX_PATH means the buffer holds no path.
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return fs::path(L".");
  return fs::path(std::wstring(buffer, length));
}

std::wstring UniqueSuffix(std::mt19937_64& random) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::uint64_t value = random();
  std::wstring suffix;
  // The lowest four bits come first, so the suffix uses the low 48 bits of the value: 0x1A2 gives
  // "2a1000000000".
  for (int i = 0; i < 12; ++i, value >>= 4) suffix += kDigits[value & 0xF];
  return suffix;
}

}  // namespace

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(const std::string& prefix,
                                                       std::string& error) {
  const fs::path base = TempFolder();
  std::random_device device;
  std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                         GetCurrentThreadId());
  // Widens char by char without a code page, so the prefix has to be plain ASCII.
  const std::wstring widePrefix(prefix.begin(), prefix.end());
  DWORD lastError = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path candidate = base / (widePrefix + L"-" + UniqueSuffix(random));
    // Fails when the name exists, so success proves that this call made the directory and the
    // object may delete it later.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(candidate));
    }
    lastError = GetLastError();
    // Only a name already taken is worth another try; other errors would recur with each name.
    if (lastError != ERROR_ALREADY_EXISTS) break;
  }
  error = "cannot create a temporary directory in " + base.u8string() + ": " +
          std::system_category().message(static_cast<int>(lastError));
  return nullptr;
}

PrivateTempDir::~PrivateTempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace standalone
