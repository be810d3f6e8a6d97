// Writes uncompressed 24-bit BMP files: the texture format the models'
// materials name. Rows go bottom-up and are padded to four bytes, as the
// format has it.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport::bmpwriter {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// `pixels` holds width x height colours, the top row first.
inline std::vector<std::uint8_t> WriteBmp24(int width, int height, const std::vector<Rgb>& pixels) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  const std::uint32_t headerBytes = 14 + 40;
  std::vector<std::uint8_t> out;
  const auto u16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  u32(headerBytes + imageBytes);  // file size
  u32(0);                         // reserved
  u32(headerBytes);               // offset of the pixels
  u32(40);                        // info header size
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  u16(1);                                   // planes
  u16(24);                                  // bits per pixel
  u32(0);                                   // no compression
  u32(imageBytes);
  u32(2835);  // 72 dpi, in pixels per metre
  u32(2835);
  u32(0);  // colours in the palette
  u32(0);  // important colours
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& pixel = pixels[static_cast<std::size_t>(y) * width + x];
      out.push_back(pixel.b);
      out.push_back(pixel.g);
      out.push_back(pixel.r);
    }
    out.insert(out.end(), rowBytes - static_cast<std::uint32_t>(width) * 3, 0);
  }
  return out;
}

}  // namespace testsupport::bmpwriter
