// PackShpBytes: which files are packed, by the loader's own classification
// and the unpacker's limits, and that what it packs unpacks to the input.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fileimport/PackShp.h"
#include "shp/ShpFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fileimport::PackStatus;

// Six bytes that must close a plain file. Alone they already make one, while the case with only
// five of them is refused as NotPlainShp.
const Bytes kEndMarker = {0xFF, 0xFF, 0, 0, 0, 0};

// Takes the body by value and grows that copy, so the result is six bytes longer than the body;
// the limit cases below count on this.
Bytes Plain(Bytes body) {
  body.insert(body.end(), kEndMarker.begin(), kEndMarker.end());
  return body;
}

// The fixed seed gives the same bytes on each run. Random bytes offer next to nothing to shorten,
// so their packed form stays about as long as the input.
Bytes Noise(std::size_t n) {
  std::mt19937 random(3);
  Bytes out(n);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

TEST(PackShpBytes, PacksPlainFilesAndRefusesTheRestWithTheReason) {
  struct Case {
    const char* what;
    Bytes bytes;
    PackStatus status;
  };
  // Plain adds 6 bytes: a body of kMaxDecodedBytes - 6 makes a file of exactly the limit, which is
  // packed, and - 5 makes one a byte over.
  const Case cases[] = {
      {"the end marker alone", kEndMarker, PackStatus::Packed},
      {"a plain file", Plain(Bytes(5000, 7)), PackStatus::Packed},
      // The trailer decides, as in the loader: 10 FB at the start is data.
      {"plain, beginning with 10 FB", Plain({0x10, 0xFB, 1, 2}), PackStatus::Packed},
      {"compressed", {0x10, 0xFB, 0, 0, 1, 0xFD, 'x'}, PackStatus::AlreadyCompressed},
      {"the signature alone", {0x10, 0xFB}, PackStatus::AlreadyCompressed},
      {"neither", {1, 2, 3, 4, 5, 6, 7}, PackStatus::NotPlainShp},
      {"empty", {}, PackStatus::NotPlainShp},
      {"a cut end marker", {0xFF, 0xFF, 0, 0, 0}, PackStatus::NotPlainShp},
      {"at the decoded limit", Plain(Bytes(shp::ShpFile::kMaxDecodedBytes - 6, 0)), PackStatus::Packed},
      {"over the decoded limit", Plain(Bytes(shp::ShpFile::kMaxDecodedBytes - 5, 0)),
       PackStatus::InputTooLarge},
      {"packing to over the compressed limit", Plain(Noise(1000000)), PackStatus::OutputTooLarge},
  };
  for (const Case& c : cases) {
    for (const fileimport::PackMode mode :
         {fileimport::PackMode::Smallest, fileimport::PackMode::Fast}) {
      const fileimport::PackResult r =
          fileimport::PackShpBytes(c.bytes.data(), c.bytes.size(), mode);
      EXPECT_EQ(r.status, c.status) << c.what;
      if (r.status != PackStatus::Packed) {
        EXPECT_TRUE(r.bytes.empty()) << c.what;
        continue;
      }
      EXPECT_LE(r.bytes.size(), shp::ShpFile::kMaxCompressedBytes);
      // The buffer has exactly the input's size, so a block that unpacks to more cannot fit and
      // one that unpacks to less cannot fill it.
      Bytes out(c.bytes.size());
      const shp::DecodeResult d =
          shp::ShpFile::DecodeBlock(r.bytes.data(), r.bytes.size(), out.data(), out.size());
      EXPECT_TRUE(d.complete) << c.what;
      EXPECT_EQ(out, c.bytes) << c.what;
      // Never taken for a plain file itself.
      EXPECT_FALSE(std::equal(kEndMarker.rbegin(), kEndMarker.rend(), r.bytes.rbegin())) << c.what;
    }
  }
}

}  // namespace
