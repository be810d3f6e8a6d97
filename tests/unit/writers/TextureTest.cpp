#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <random>

#include "testsupport/AllocationFailure.h"
#include "testsupport/BmpWriter.h"
#include "testsupport/FileBytes.h"
#include "writers/GltfText.h"
#include "writers/TextureImage.h"

namespace {

namespace fs = std::filesystem;

// Pixels that differ everywhere, in a width whose rows need padding.
std::vector<testsupport::bmpwriter::Rgb> Gradient(int width, int height) {
  std::vector<testsupport::bmpwriter::Rgb> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back({static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                        static_cast<std::uint8_t>(x * 7 + y)});
    }
  }
  return pixels;
}

TEST(ConvertToPng, Bmp24BecomesAPngOfTheSamePixelsTopRowFirst) {
  const int width = 5, height = 3;
  const auto pixels = Gradient(width, height);
  const writers::PngImage image =
      writers::ConvertToPng(testsupport::bmpwriter::WriteBmp24(width, height, pixels));
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.channels, 3);
  ASSERT_GT(image.png.size(), 8u);
  EXPECT_EQ(std::string(image.png.begin() + 1, image.png.begin() + 4), "PNG");

  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> decoded(
      stbi_load_from_memory(image.png.data(), static_cast<int>(image.png.size()), &w, &h, &channels,
                            3),
      stbi_image_free);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  for (int i = 0; i < width * height; ++i) {
    EXPECT_EQ(decoded.get()[3 * i], pixels[i].r) << i;
    EXPECT_EQ(decoded.get()[3 * i + 1], pixels[i].g) << i;
    EXPECT_EQ(decoded.get()[3 * i + 2], pixels[i].b) << i;
  }
}

TEST(ConvertToPng, UnreadableImagesSayWhy) {
  auto huge = testsupport::bmpwriter::WriteBmp24(1, 1, {{1, 2, 3}});
  // Width and height fields claiming 20000 x 20000 pixels in a tiny file.
  for (std::size_t at : {18u, 22u}) {
    huge[at] = 0x20;
    huge[at + 1] = 0x4E;
    huge[at + 2] = 0;
    huge[at + 3] = 0;
  }
  auto truncated = testsupport::bmpwriter::WriteBmp24(4, 4, Gradient(4, 4));
  truncated.resize(30);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "empty"},
      {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ""},
      {"header cut short", truncated, ""},
      {"huge", huge, "too large"},
  };
  for (const auto& c : cases) {
    const writers::PngImage image = writers::ConvertToPng(c.bytes);
    EXPECT_NE(image.error, "") << c.what;
    EXPECT_NE(image.error.find(c.reason), std::string::npos) << c.what << ": " << image.error;
    EXPECT_FALSE(image.outOfMemory) << c.what;
    EXPECT_TRUE(image.png.empty()) << c.what;
  }
}

// The encoder's output that cannot be stored: a failure with its reason,
// never a PNG cut short.
// stb's decoder and encoder take their memory as the rest of the product
// does: when it runs out, the conversion fails and says so (the encoder
// would otherwise assert, or write through a null pointer).
TEST(ConvertToPng, MemoryRunningOutIsAFailureThatSaysSo) {
  std::mt19937 random(99);
  std::vector<testsupport::bmpwriter::Rgb> noise;
  for (int i = 0; i < 64 * 64; ++i) {
    noise.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())});
  }
  const std::vector<std::uint8_t> bmp = testsupport::bmpwriter::WriteBmp24(64, 64, noise);
  const writers::PngImage whole = writers::ConvertToPng(bmp);
  ASSERT_GT(whole.png.size(), 12000u);  // noise: the deflate stream barely shrinks
  const struct {
    const char* what;
    std::size_t fromBytes, toBytes;
    const char* error;
  } cases[] = {
      // 64 x 64 x 3 pixels decoded.
      {"the decoded pixels", 4096, ~std::size_t{0}, "not enough memory to decode the image"},
      // The deflate hash table (16,384 pointers).
      {"the encoder's table", 100000, ~std::size_t{0}, "not enough memory to encode the PNG"},
      // The deflate stream grown by realloc past the filtered rows' size.
      {"the encoder's growing stream", 12400, 100000, "not enough memory to encode the PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writers::PngImage image;
    {
      testsupport::ScopedAllocationFailure failing(c.fromBytes, c.toBytes);
      image = writers::ConvertToPng(bmp);
    }
    EXPECT_EQ(image.error, c.error);
    EXPECT_TRUE(image.outOfMemory);
    EXPECT_TRUE(image.png.empty());
    // Nothing of the failed encode is left to disturb the next one.
    EXPECT_EQ(writers::ConvertToPng(bmp).png, whole.png);
  }
}

TEST(TextAsUtf8, KeepsUtf8AndReadsOtherBytesAsLatin1) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                            // UTF-8 already
      {"caf\xE9", "caf\xC3\xA9"},                                // Latin-1 e acute
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong form: not UTF-8
      {"\xC2\x80", "\xC2\x80"},                                  // U+0080, the first of two bytes
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate: not UTF-8
      {"end\xC3", "end\xC3\x83"},                                // cut-short sequence
      {"\x80", "\xC2\x80"},                                      // a lone continuation byte
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                  // U+10FFFF, the last code point
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(writers::TextAsUtf8(c.in), c.out) << c.in;
}

TEST(FileNameAsUri, PercentEncodesAllButUnreservedBytes) {
  EXPECT_EQ(writers::FileNameAsUri("house_stone-2.png"), "house_stone-2.png");
  EXPECT_EQ(writers::FileNameAsUri("my model#1 \xC3\xBC%.bin"), "my%20model%231%20%C3%BC%25.bin");
}

}  // namespace
