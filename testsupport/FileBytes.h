// Whole files in and out for tests, fixtures and the developer tools: the
// one way they write bytes (binary, replacing what is there) and read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// False when the file could not be written whole.
inline bool WriteFileBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

inline bool WriteFileBytes(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

inline bool WriteFileText(const std::filesystem::path& path, const std::string& text) {
  return WriteFileBytes(path, text.data(), text.size());
}

// Empty when the file cannot be read.
inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
