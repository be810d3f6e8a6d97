// EncodeBlock on arbitrary bytes in both modes: each stream must be whole,
// state the input's length, and decode to exactly the input through the
// import's decoder and the one-byte-at-a-time baseline.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shp/RefPackEncoder.h"
#include "shp/ShpFile.h"
#include "testsupport/BaselineDecoder.h"

namespace {

void CheckDecodes(const std::vector<std::uint8_t>& packed, const std::uint8_t* data,
                  std::size_t size) {
  const std::size_t stated = std::size_t{packed[2]} << 16 | std::size_t{packed[3]} << 8 | packed[4];
  if (packed[0] != 0x10 || packed[1] != 0xFB || stated != size) std::abort();
  // Exactly the size, so that the sanitizer sees any write past it.
  std::unique_ptr<std::uint8_t[]> fast(new std::uint8_t[size]);
  std::unique_ptr<std::uint8_t[]> baseline(new std::uint8_t[size]);
  const shp::DecodeResult a = shp::ShpFile::DecodeBlock(packed.data(), packed.size(), fast.get(), size);
  const shp::DecodeResult b =
      testsupport::BaselineDecodeBlock(packed.data(), packed.size(), baseline.get(), size);
  if (!a.complete || !b.complete || a.outputCount != size || b.outputCount != size ||
      std::memcmp(fast.get(), data, size) != 0 || std::memcmp(baseline.get(), data, size) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> smallest = shp::EncodeBlock(data, size, shp::PackMode::Smallest);
  const std::vector<std::uint8_t> fast = shp::EncodeBlock(data, size, shp::PackMode::Fast);
  CheckDecodes(smallest, data, size);
  CheckDecodes(fast, data, size);
  return 0;
}
