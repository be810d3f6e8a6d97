/*
 * Draws small bitmaps in code and returns them as 24-bit BMP bytes. The name picks a drawing
 * function, which is called once per pixel, row by row. Each function works out from the
 * coordinates which block, board or tile it is in, then scales a base colour by hashed noise. No
 * state is kept between calls, so a name gives the same pixels each time.
 */
#include "ExampleTextures.h"

#include <algorithm>
#include <cmath>

#include "testsupport/BmpWriter.h"

namespace examples {
namespace {

using testsupport::bmpwriter::Rgb;

// A repeatable pseudo-random value in [0, 1) for a pair of integers.
float Noise(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, so the quotient stays below 1.
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

Rgb Shade(float r, float g, float b, float factor) {
  const auto channel = [factor](float value) {
    // Clamped before the cast, since converting an out-of-range float to an integer is undefined.
    return static_cast<std::uint8_t>(std::clamp(value * factor, 0.0f, 255.0f));
  };
  return {channel(r), channel(g), channel(b)};
}

// Courses of grey blocks, each course shifted by half a block, with mortar.
Rgb Stone(int x, int y) {
  const int course = y / 8;
  const int shifted = x + (course % 2) * 8;
  const int block = shifted / 16;
  // Mortar fills a course's last row and a block's last column: x = 15 in course 0, x = 7 in
  // course 1.
  if (y % 8 == 7 || shifted % 16 == 15) return Shade(178, 172, 160, 0.95f + 0.1f * Noise(x, y, 1));
  const float tone = 0.8f + 0.35f * Noise(block, course, 2);
  return Shade(128, 126, 120, tone * (0.9f + 0.2f * Noise(x, y, 3)));
}

// Vertical boards with dark seams and a wavy grain.
Rgb Planks(int x, int y) {
  const int board = x / 16;
  if (x % 16 == 0) return Shade(60, 38, 20, 1.0f);
  const float grain = 0.5f + 0.5f * std::sin((x % 16) * 1.7f + std::sin(y * 0.2f + board) * 2.0f);
  const float tone = (0.85f + 0.3f * Noise(board, 0, 4)) * (0.85f + 0.2f * grain);
  return Shade(132, 88, 50, tone * (0.95f + 0.1f * Noise(x, y, 5)));
}

// Rows of clay tiles, staggered, each darker towards its lower edge.
Rgb RoofTiles(int x, int y) {
  const int row = y / 8;
  const int shifted = x + (row % 2) * 4;
  if (shifted % 8 == 0) return Shade(70, 30, 22, 1.0f);
  // Falls from 1.0 at y % 8 = 0 to 0.65 at y % 8 = 7.
  const float edge = 1.0f - 0.35f * static_cast<float>(y % 8) / 7.0f;
  const float tone = 0.85f + 0.3f * Noise(shifted / 8, row, 6);
  return Shade(162, 70, 46, edge * tone * (0.95f + 0.1f * Noise(x, y, 7)));
}

}  // namespace

std::vector<std::uint8_t> ExampleTextureBmp(const std::string& name) {
  Rgb (*draw)(int, int) = nullptr;
  if (name == "stone") draw = Stone;
  if (name == "planks") draw = Planks;
  if (name == "roof_tiles") draw = RoofTiles;
  if (!draw) return {};
  std::vector<Rgb> pixels;
  for (int y = 0; y < kTextureSize; ++y) {
    for (int x = 0; x < kTextureSize; ++x) pixels.push_back(draw(x, y));
  }
  return testsupport::bmpwriter::WriteBmp24(kTextureSize, kTextureSize, pixels);
}

}  // namespace examples
