// A shortcut in front of the weld table for the mesh being built: which
// entry the corners of one VertexRecord with one pair of texture
// coordinates (as the file holds them) last took. Such corners always have
// the same values (same record, same origin, same u and v bits), and the
// last entry equal to a corner no longer changes once its face is welded
// (WeldTable::AddFace), so the entry remembered is exactly the one a lookup
// would find, without hashing five floats. Direct-mapped: a line that
// another record takes over is simply forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace convert {

class CornerCache {
 public:
  // Forgets everything; sized for a mesh of about `faces` faces. May throw
  // std::bad_alloc.
  void Reset(std::size_t faces) {
    std::size_t count = 64;
    while (count < faces && count < kMaxLines) count *= 2;
    // All one bits: record -1 in every line, which no lookup asks for.
    lines_.resize(count);
    std::memset(lines_.data(), 0xFF, count * sizeof(Line));
    mask_ = count - 1;
  }

  static constexpr std::uint32_t kUnknown = ~0u;

  // The entry that a corner of record `vertex` and texture coordinate bits
  // `u` and `v` takes, when it is remembered; kUnknown otherwise. A negative
  // record number, which names no record, is never remembered.
  std::uint32_t Find(std::int32_t vertex, std::uint32_t u, std::uint32_t v) const {
    if (vertex < 0) return kUnknown;
    const Line& line = lines_[static_cast<std::uint32_t>(vertex) & mask_];
    if (line.vertex != vertex || line.u != u || line.v != v) return kUnknown;
    return line.entry;
  }

  void Remember(std::int32_t vertex, std::uint32_t u, std::uint32_t v, std::uint32_t entry) {
    lines_[static_cast<std::uint32_t>(vertex) & mask_] = Line{vertex, u, v, entry};
  }

 private:
  static constexpr std::size_t kMaxLines = 8192;
  struct Line {
    std::int32_t vertex;  // -1: empty
    std::uint32_t u, v;
    std::uint32_t entry;
  };
  std::vector<Line> lines_;
  std::size_t mask_ = 0;
};

}  // namespace convert
