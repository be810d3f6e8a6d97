/*
 * Decodes one compressed block a byte at a time. After a header of 5 or 8 bytes, the range of each
 * command byte decides how many operand bytes follow and how they form a literal count, a copy
 * length and a distance back into the output. A command that is cut off or does not fit writes
 * nothing and ends decoding, leaving outputCount at what earlier commands wrote.
 */
#include "testsupport/BaselineDecoder.h"

namespace testsupport {

shp::DecodeResult BaselineDecodeBlock(const std::uint8_t* input, std::size_t inputLength,
                                      std::uint8_t* output, std::size_t outputCapacity) {
  shp::DecodeResult result;
  if (!input || inputLength < 2) return result;
  if (outputCapacity > UINT32_MAX) outputCapacity = UINT32_MAX;
  std::size_t in = (input[0] & 0x01) ? 8 : 5;
  if (in > inputLength) return result;
  std::size_t out = 0;

  while (in < inputLength) {
    const unsigned b0 = input[in++];
    std::size_t literals = 0, length = 0, distance = 0;
    bool stop = false;
    // For example, 0x25 0x10 gives 1 literal, length 4 and distance 256 + 16 + 1 = 273.
    if (b0 < 0x80) {
      if (inputLength - in < 1) break;
      const unsigned b1 = input[in++];
      literals = b0 & 3;
      length = ((b0 >> 2) & 7) + 3;
      distance = ((b0 & 0x60) << 3) + b1 + 1;
    } else if (b0 < 0xC0) {
      if (inputLength - in < 2) break;
      const unsigned b1 = input[in++];
      const unsigned b2 = input[in++];
      literals = b1 >> 6;
      length = (b0 & 0x3F) + 4;
      distance = ((b1 & 0x3F) << 8) + b2 + 1;
    } else if (b0 < 0xE0) {
      if (inputLength - in < 3) break;
      const unsigned b1 = input[in++];
      const unsigned b2 = input[in++];
      const unsigned b3 = input[in++];
      literals = b0 & 3;
      length = ((b0 & 0x0C) << 6) + b3 + 5;
      distance = ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1;
    } else if (b0 >= 0xFC) {
      literals = b0 & 3;
      stop = true;
    } else {
      literals = ((b0 & 0x1F) + 1) * 4;
    }
    // The literals are written before the copy, so the distance may reach into them.
    if (literals > inputLength - in || literals + length > outputCapacity - out ||
        distance > out + literals) {
      break;
    }
    for (std::size_t i = 0; i < literals; ++i) output[out++] = input[in++];
    if (stop) {
      result.complete = true;
      break;
    }
    // Source and destination may overlap: distance 1 repeats the last byte length times, which a
    // block copy would not guarantee.
    for (std::size_t i = 0; i < length; ++i, ++out) output[out] = output[out - distance];
  }
  result.outputCount = static_cast<std::uint32_t>(out);
  return result;
}

}  // namespace testsupport
