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

// The whole compressed form of `size` bytes at `data` (size at most
// kMaxEncodedInput). Throws std::bad_alloc when memory is short.
std::vector<std::uint8_t> EncodeBlock(const std::uint8_t* data, std::size_t size, PackMode mode);

}  // namespace shp
