// One file of an export, still in memory: where it goes and its bytes. The
// host of the import writes the files (shpconv all or nothing; the web page
// hands the bytes to the browser).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fileimport {

struct OutputFile {
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace fileimport
