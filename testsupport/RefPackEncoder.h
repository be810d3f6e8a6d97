// A small RefPack encoder for fixtures and examples: header 10 FB with a
// 3-byte big-endian length, then literal runs, short, medium and long
// references and a stop command. Greedy matching over a hash chain; it aims
// at correct streams, not at the best ratio.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shp/ShpLayout.h"

namespace testsupport::refpack {

using Bytes = std::vector<std::uint8_t>;

namespace command = shp::compressed_command;
namespace header = shp::compressed_header;

constexpr std::size_t kMaxShortDistance = command::kMaxShortDistance;
constexpr std::size_t kMaxMediumDistance = command::kMaxMediumDistance;
constexpr std::size_t kMaxLongDistance = command::kMaxLongDistance;
constexpr std::size_t kMinShortLength = command::kMinShortLength;
constexpr std::size_t kMinMediumLength = command::kMinMediumLength;
constexpr std::size_t kMinLongLength = command::kMinLongLength;
constexpr std::size_t kMaxShortLength = command::kMaxShortLength;
constexpr std::size_t kMaxMediumLength = command::kMaxMediumLength;
constexpr std::size_t kMaxLongLength = command::kMaxLongLength;
constexpr std::size_t kMaxLiteralRun = command::kMaxLiteralRun;
constexpr std::size_t kMaxCarriedLiterals = command::kMaxReferenceLiterals;

// Flags byte, signature byte, then the decoded length in 24 bits,
// big-endian. A flags byte with bit 0 set is followed by three extra bytes
// (zeros here) before the length.
inline void PutHeader(Bytes& out, std::uint32_t decodedLength,
                      std::uint8_t flags = header::kSignature[0],
                      std::uint8_t signature = header::kSignature[1]) {
  out.push_back(flags);
  out.push_back(signature);
  if (flags & header::kExtraBytesFlag) out.insert(out.end(), header::kExtraBytes, 0);
  out.push_back(static_cast<std::uint8_t>(decodedLength >> 16));
  out.push_back(static_cast<std::uint8_t>(decodedLength >> 8));
  out.push_back(static_cast<std::uint8_t>(decodedLength));
}

// Each reference carries 0 to 3 literals, appended before its copy of
// `length` bytes from `distance` back.
inline void PutShortReference(Bytes& out, const std::uint8_t* literals, std::size_t literalCount,
                              std::size_t length, std::size_t distance) {
  assert(literalCount <= kMaxCarriedLiterals && length >= kMinShortLength &&
         length <= kMaxShortLength && distance >= command::kMinDistance &&
         distance <= kMaxShortDistance);
  const std::size_t d = distance - command::kMinDistance;
  out.push_back(static_cast<std::uint8_t>(command::kShortReference | ((d >> 8) << 5) |
                                          ((length - kMinShortLength) << 2) | literalCount));
  out.push_back(static_cast<std::uint8_t>(d & 0xFF));
  out.insert(out.end(), literals, literals + literalCount);
}

inline void PutMediumReference(Bytes& out, const std::uint8_t* literals, std::size_t literalCount,
                               std::size_t length, std::size_t distance) {
  assert(literalCount <= kMaxCarriedLiterals && length >= kMinMediumLength &&
         length <= kMaxMediumLength && distance >= command::kMinDistance &&
         distance <= kMaxMediumDistance);
  const std::size_t d = distance - command::kMinDistance;
  out.push_back(static_cast<std::uint8_t>(command::kMediumReference | (length - kMinMediumLength)));
  out.push_back(static_cast<std::uint8_t>((literalCount << 6) | (d >> 8)));
  out.push_back(static_cast<std::uint8_t>(d & 0xFF));
  out.insert(out.end(), literals, literals + literalCount);
}

inline void PutLongReference(Bytes& out, const std::uint8_t* literals, std::size_t literalCount,
                             std::size_t length, std::size_t distance) {
  assert(literalCount <= kMaxCarriedLiterals && length >= kMinLongLength &&
         length <= kMaxLongLength && distance >= command::kMinDistance &&
         distance <= kMaxLongDistance);
  const std::size_t d = distance - command::kMinDistance;
  const std::size_t n = length - kMinLongLength;
  out.push_back(static_cast<std::uint8_t>(command::kLongReference | ((d >> 16) << 4) |
                                          ((n >> 8) << 2) | literalCount));
  out.push_back(static_cast<std::uint8_t>((d >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(d & 0xFF));
  out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  out.insert(out.end(), literals, literals + literalCount);
}

// 4 to 112 literals, a multiple of 4.
inline void PutLiteralRun(Bytes& out, const std::uint8_t* literals, std::size_t count) {
  assert(count >= 4 && count <= kMaxLiteralRun && count % 4 == 0);
  out.push_back(static_cast<std::uint8_t>(command::kLiteralRun | (count / 4 - 1)));
  out.insert(out.end(), literals, literals + count);
}

// The end of the stream, with its 0 to 3 last literals.
inline void PutStop(Bytes& out, const std::uint8_t* literals, std::size_t count) {
  assert(count <= kMaxCarriedLiterals);
  out.push_back(static_cast<std::uint8_t>(command::kStop | count));
  out.insert(out.end(), literals, literals + count);
}

// Emits literal runs for all but the last (count % 4) of `count` literals and
// returns how many are left over for the following command.
inline std::size_t PutLiteralRuns(Bytes& out, const std::uint8_t* literals, std::size_t count) {
  while (count > kMaxCarriedLiterals) {
    const std::size_t run = std::min(kMaxLiteralRun, count & ~std::size_t{3});
    PutLiteralRun(out, literals, run);
    literals += run;
    count -= run;
  }
  return count;
}

// The reference form that can copy the most of a `length`-byte match at
// `distance`, and that many bytes; 0 when no form can take it.
inline std::size_t UsableLength(std::size_t length, std::size_t distance) {
  std::size_t usable = 0;
  if (distance <= kMaxShortDistance && length >= kMinShortLength) {
    usable = std::min(length, kMaxShortLength);
  }
  if (distance <= kMaxMediumDistance && length >= kMinMediumLength) {
    usable = std::max(usable, std::min(length, kMaxMediumLength));
  }
  if (distance <= kMaxLongDistance && length >= kMinLongLength) {
    usable = std::max(usable, std::min(length, kMaxLongLength));
  }
  return usable;
}

// Puts the cheapest reference that copies `length` bytes from `distance` back.
inline void PutReference(Bytes& out, const std::uint8_t* literals, std::size_t literalCount,
                         std::size_t length, std::size_t distance) {
  if (length <= kMaxShortLength && distance <= kMaxShortDistance) {
    PutShortReference(out, literals, literalCount, length, distance);
  } else if (length >= kMinMediumLength && length <= kMaxMediumLength &&
             distance <= kMaxMediumDistance) {
    PutMediumReference(out, literals, literalCount, length, distance);
  } else {
    PutLongReference(out, literals, literalCount, length, distance);
  }
}

// Compresses `size` bytes (at most 0xFFFFFF for a truthful length field).
inline Bytes Encode(const std::uint8_t* data, std::size_t size) {
  Bytes out;
  PutHeader(out, static_cast<std::uint32_t>(size));
  constexpr std::size_t kHashBits = 16;
  constexpr int kChainDepth = 32;
  constexpr std::int32_t kNone = -1;
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, kNone);
  std::vector<std::int32_t> previous(size, kNone);
  const auto hash = [&](std::size_t at) {
    const std::uint32_t word = data[at] | data[at + 1] << 8 | data[at + 2] << 16;
    return (word * 2654435761u) >> (32 - kHashBits);
  };
  const auto insert = [&](std::size_t at) {
    if (at + 3 > size) return;
    const std::uint32_t h = hash(at);
    previous[at] = head[h];
    head[h] = static_cast<std::int32_t>(at);
  };

  std::size_t anchor = 0;  // first literal not yet written
  std::size_t at = 0;
  while (at + 3 <= size) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    std::int32_t candidate = head[hash(at)];
    const std::size_t limit = std::min(kMaxLongLength, size - at);
    for (int depth = 0; candidate != kNone && depth < kChainDepth; ++depth) {
      const std::size_t distance = at - static_cast<std::size_t>(candidate);
      if (distance > kMaxLongDistance) break;
      std::size_t length = 0;
      while (length < limit && data[candidate + length] == data[at + length]) ++length;
      const std::size_t usable = UsableLength(length, distance);
      if (usable > bestLength) {
        bestLength = usable;
        bestDistance = distance;
      }
      candidate = previous[candidate];
    }
    if (bestLength == 0) {
      insert(at);
      ++at;
      continue;
    }
    const std::size_t carried = PutLiteralRuns(out, data + anchor, at - anchor);
    PutReference(out, data + at - carried, carried, bestLength, bestDistance);
    for (std::size_t i = 0; i < bestLength; ++i) insert(at + i);
    at += bestLength;
    anchor = at;
  }
  const std::size_t carried = PutLiteralRuns(out, data + anchor, size - anchor);
  PutStop(out, data + size - carried, carried);
  return out;
}

inline Bytes Encode(const Bytes& data) {
  return Encode(data.data(), data.size());
}

}  // namespace testsupport::refpack
