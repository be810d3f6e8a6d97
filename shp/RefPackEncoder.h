// EncodeBlock: bytes into the compressed form that DecodeBlock reads, the
// header 10 FB with the length in three big-endian bytes, the commands and a
// stop command, nothing before or after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shp {

enum class PackMode {
  // The shortest stream the commands allow: a shortest-path parse over the
  // longest match of each distance class at every position.
  Smallest,
  // One pass of greedy matching with a one-step look-ahead, for speed.
  Fast,
};

// The largest input: what the 24-bit length field can state.
constexpr std::size_t kMaxEncodedInput = 0xFFFFFF;

// One copy of a parse: at `position` of the input, `length` bytes from
// `distance` back.
struct CopyCommand {
  std::uint32_t position;
  std::uint32_t length;
  std::uint32_t distance;
};

// The whole compressed form of `size` bytes at `data` with exactly these
// copies, in input order and not overlapping, each held by one of the
// forms (length 3 within 1,024 back, 4 within 16,384, 5 to 1,028 within
// 131,072), and literals between them. Each copy takes the cheapest form
// that holds it. Throws std::bad_alloc when memory is short.
std::vector<std::uint8_t> WriteCompressed(const std::uint8_t* data, std::size_t size,
                                          const std::vector<CopyCommand>& copies);

// The whole compressed form of `size` bytes at `data` (size at most
// kMaxEncodedInput). Throws std::bad_alloc when memory is short.
std::vector<std::uint8_t> EncodeBlock(const std::uint8_t* data, std::size_t size, PackMode mode);

}  // namespace shp
