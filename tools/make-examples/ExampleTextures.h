// The example's texture bitmaps, drawn in code: 64 x 64 pixels, 24-bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace examples {

constexpr int kTextureSize = 64;

// The BMP file of the named texture ("stone", "planks" or "roof_tiles");
// empty for any other name.
std::vector<std::uint8_t> ExampleTextureBmp(const std::string& name);

}  // namespace examples
