// DecodeBlock on arbitrary bytes, into the unpacker's 3,000,000-byte output
// and into an output one byte short of what the stream produced, each
// compared with the one-byte-at-a-time baseline.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shp/ShpFile.h"
#include "testsupport/BaselineDecoder.h"

namespace {

void CheckAgainstBaseline(const std::uint8_t* data, std::size_t size, std::size_t capacity,
                          std::uint8_t* fast, std::uint8_t* baseline) {
  const shp::DecodeResult a = shp::ShpFile::DecodeBlock(data, size, fast, capacity);
  const shp::DecodeResult b = testsupport::BaselineDecodeBlock(data, size, baseline, capacity);
  if (a.outputCount > capacity || a.outputCount != b.outputCount || a.complete != b.complete ||
      std::memcmp(fast, baseline, a.outputCount) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Heap blocks of exactly the capacity, so that the sanitizer sees any
  // write past it.
  static const std::unique_ptr<std::uint8_t[]> fast(
      new std::uint8_t[shp::ShpFile::kMaxDecodedBytes]);
  static const std::unique_ptr<std::uint8_t[]> baseline(
      new std::uint8_t[shp::ShpFile::kMaxDecodedBytes]);
  const shp::DecodeResult full =
      shp::ShpFile::DecodeBlock(data, size, fast.get(), shp::ShpFile::kMaxDecodedBytes);
  CheckAgainstBaseline(data, size, shp::ShpFile::kMaxDecodedBytes, fast.get(), baseline.get());

  if (full.outputCount > 0) {
    const std::size_t tight = full.outputCount - 1;
    std::unique_ptr<std::uint8_t[]> fastTight(new std::uint8_t[tight]);
    std::unique_ptr<std::uint8_t[]> baselineTight(new std::uint8_t[tight]);
    CheckAgainstBaseline(data, size, tight, fastTight.get(), baselineTight.get());
  }
  return 0;
}
