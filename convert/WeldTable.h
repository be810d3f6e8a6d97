// The welded corners of the mesh being built. A corner takes the entry of
// the last earlier corner equal to it in x, y, z, u and v (compared as
// floats: +0.0 equals -0.0, NaN equals nothing), exactly as a scan of all
// entries from first to last would find it, but through a hash table, so a
// mesh costs linear time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/Corner.h"

namespace convert {

class WeldTable {
 public:
  // A mesh holds at most kCapacity - 1 welded vertices.
  static constexpr std::size_t kCapacity = 8192;

  // Empties the table for a mesh of about `expectedCorners` corners (only a
  // sizing hint). May throw std::bad_alloc.
  void Reset(std::size_t expectedCorners);

  // Welds one face: each corner is looked up among the entries held before
  // this face; then the corners that found none are appended in order 0, 1,
  // 2, unmatched against each other. `entries` gets each corner's entry
  // number. Returns false, storing nothing, when the new corners would bring
  // the table to kCapacity entries. May throw std::bad_alloc.
  bool AddFace(const Corner (&corners)[3], std::uint32_t (&entries)[3]);

  std::size_t size() const { return corners_.size(); }
  const Corner& corner(std::size_t entry) const { return corners_[entry]; }
  // The vertex index that the host returned for the entry.
  std::int32_t hostIndex(std::size_t entry) const { return hostIndices_[entry]; }
  void SetHostIndex(std::size_t entry, std::int32_t index) { hostIndices_[entry] = index; }

 private:
  static constexpr std::uint32_t kEmpty = ~0u;

  // The entry last appended with a corner equal to `corner`, or kEmpty.
  std::uint32_t Find(const Corner& corner) const;
  void Insert(std::uint32_t entry);
  void Rehash(std::size_t slotCount);

  std::vector<Corner> corners_;
  std::vector<std::int32_t> hostIndices_;
  // Open addressing, power-of-two size: entry numbers, kEmpty where free.
  // Corners with a NaN are never entered, since nothing can match them.
  std::vector<std::uint32_t> slots_;
  std::size_t hashed_ = 0;  // entries held in slots_
};

}  // namespace convert
