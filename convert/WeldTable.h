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

  // Empties the table for a mesh of about `expectedEntries` welded corners
  // (only a sizing hint: the table grows as needed). May throw
  // std::bad_alloc.
  void Reset(std::size_t expectedEntries);
  // Empties the table for a mesh of `faces` faces, sized once for the most
  // entries it can hold: three per face, at most kCapacity - 1. So the
  // table never grows mid-mesh (the mesh pass's sizing). May throw
  // std::bad_alloc.
  void ResetForFaces(std::size_t faces);

  // Welds one face: each corner is looked up among the entries held before
  // this face; then the corners that found none are appended in order 0, 1,
  // 2, unmatched against each other. `entries` gets each corner's entry
  // number. Returns false, storing nothing, when the new corners would bring
  // the table to kCapacity entries. May throw std::bad_alloc.
  bool AddFace(const Corner (&corners)[3], std::uint32_t (&entries)[3]);

  // The same, for a face of which some corners' entries are known already
  // (known[c]: entries[c] holds the last entry equal to corner c, found for
  // an earlier face; corners[c] is not read). `last` gets, per corner, the
  // last entry equal to it once this face is in (another new corner of this
  // face may equal it), or kNone for a corner with a NaN, which nothing ever
  // equals. That entry stays the last equal one for the rest of the mesh,
  // since a later equal corner finds it rather than adding another.
  bool AddFace(const Corner (&corners)[3], const bool (&known)[3], std::uint32_t (&entries)[3],
               std::uint32_t (&last)[3]);

  static constexpr std::uint32_t kNone = ~0u;

  std::size_t size() const { return corners_.size(); }
  const Corner& corner(std::size_t entry) const { return corners_[entry]; }
  // The vertex index that the host returned for the entry.
  std::int32_t hostIndex(std::size_t entry) const { return hostIndices_[entry]; }
  // Once the mesh is welded and before the host is given any of it: room
  // for a host index per entry, kept apart from the corners, so that
  // nothing the host mesh needs is allocated after the host has a mesh. May
  // throw std::bad_alloc.
  void PrepareHostIndices() { hostIndices_.assign(corners_.size(), -1); }
  // Only after PrepareHostIndices.
  void SetHostIndex(std::size_t entry, std::int32_t index) { hostIndices_[entry] = index; }

 private:
  static constexpr std::uint32_t kEmpty = kNone;

  // A corner's five values as bits, -0.0 folded into +0.0, for hashing:
  // corners that compare equal have equal keys.
  struct Key {
    std::uint32_t bits[5];
  };
  // A slot holds the entry plus one (0 where free) in its low kEntryBits
  // and the hash's high bits above, so that a probe of another corner
  // mostly ends without looking at its entry; four bytes a slot keep the
  // table small for the cache. kCapacity entries fit in kEntryBits.
  static constexpr unsigned kEntryBits = 13;
  static constexpr std::uint32_t kEntryMask = (1u << kEntryBits) - 1;
  static_assert(kCapacity <= kEntryMask + 1, "entries plus one must fit the slot's entry bits");
  using Slot = std::uint32_t;

  // The entry last appended with a corner equal to `corner` (whose key
  // hashes to `hash`), or kEmpty; then `freeSlot` is the slot where the probe
  // ended.
  std::uint32_t Find(const Corner& corner, std::uint32_t hash, std::size_t& freeSlot) const;
  // Enters `entry` (no NaN in it); it replaces an equal earlier entry.
  // `freeSlot` (from a Find for this corner) is used when the slot is still
  // free: then no equal corner went in since, as it would have taken that
  // very slot, the first free one on its probe path.
  void Insert(std::uint32_t entry, std::uint32_t hash, std::size_t freeSlot = kNoSlot);
  static constexpr std::size_t kNoSlot = ~static_cast<std::size_t>(0);
  void Rehash(std::size_t slotCount);
  void ClearSlots(std::size_t slotCount);

  std::vector<Corner> corners_;
  std::vector<std::int32_t> hostIndices_;
  // Open addressing, power-of-two size, at most 80% full. Corners with a NaN
  // are never entered, since nothing can match them.
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;    // slots_.size() - 1
  std::size_t hashed_ = 0;  // slots in use
};

}  // namespace convert
