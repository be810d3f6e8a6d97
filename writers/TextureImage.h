// Turning a texture bitmap into PNG, which glTF can carry (it allows PNG and
// JPEG only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct PngImage {
  std::vector<std::uint8_t> png;  // the encoded PNG; empty when `error` is set
  int width = 0;
  int height = 0;
  int channels = 0;          // 3 for RGB, 4 for RGBA, 1 or 2 for grey
  std::string error;         // why the image could not be converted
  bool outOfMemory = false;  // it could not for want of memory
};

// Decodes `bytes` (a BMP, or any other format the decoder knows) and encodes
// the pixels, unchanged, as PNG. Images of more than kMaxTexturePixels are
// refused before their pixels are allocated.
PngImage ConvertToPng(const std::vector<std::uint8_t>& bytes);

constexpr long long kMaxTexturePixels = 64LL * 1024 * 1024;

}  // namespace writers
