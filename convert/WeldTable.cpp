#include "convert/WeldTable.h"

#include <cstring>

namespace convert {
namespace {

// A free slot is all zero bits, so a table clears with memset.
constexpr std::uint32_t kFreeSlot = 0;

// The value's bits with -0.0 folded into +0.0, the one pair of distinct
// bit patterns that compare equal.
inline std::uint32_t FoldedBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x80000000u ? 0u : bits;
}

inline void MakeKey(const Corner& corner, std::uint32_t (&key)[5]) {
  key[0] = FoldedBits(corner.x);
  key[1] = FoldedBits(corner.y);
  key[2] = FoldedBits(corner.z);
  key[3] = FoldedBits(corner.u);
  key[4] = FoldedBits(corner.v);
}

// NaN bits are above those of infinity, whatever the sign.
inline bool HasNaN(const std::uint32_t (&key)[5]) {
  const auto nan = [](std::uint32_t bits) {
    return static_cast<std::uint32_t>((bits & 0x7FFFFFFFu) > 0x7F800000u);
  };
  return (nan(key[0]) | nan(key[1]) | nan(key[2]) | nan(key[3]) | nan(key[4])) != 0;
}

inline std::uint32_t HashKey(const std::uint32_t (&key)[5]) {
  // Words paired into 64-bit products, folded, and mixed once more; the
  // high half of the last product depends on every input bit.
  const std::uint64_t a = (key[0] | static_cast<std::uint64_t>(key[1]) << 32) * 0x9E3779B97F4A7C15u;
  const std::uint64_t b = (key[2] | static_cast<std::uint64_t>(key[3]) << 32) * 0xC2B2AE3D27D4EB4Fu;
  const std::uint64_t c = key[4] * 0x165667B19E3779F9u;
  std::uint64_t h = a ^ b ^ c;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93u;
  return static_cast<std::uint32_t>(h >> 32);
}

// Equal as floats: +0.0 equals -0.0, a NaN equals nothing.
inline bool Equal(const Corner& a, const Corner& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v;
}

inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Room for `entries` at most 80% full: a power of two of at least 1.25
// times `entries`.
std::size_t SlotCountFor(std::size_t entries) {
  std::size_t count = 16;
  while (count - count / 5 < entries) count *= 2;
  return count;
}

}  // namespace

void WeldTable::Reset(std::size_t expectedEntries) {
  corners_.clear();
  hostIndices_.clear();
  hashed_ = 0;
  const std::size_t expected = expectedEntries < kCapacity ? expectedEntries : kCapacity;
  corners_.reserve(expected);
  ClearSlots(SlotCountFor(expected));
  mask_ = slots_.size() - 1;
}

// A table sized for the most a mesh can hold is mostly empty: clearing it
// must cost little.
void WeldTable::ClearSlots(std::size_t slotCount) {
  slots_.resize(slotCount);
  std::memset(slots_.data(), 0, slotCount * sizeof(Slot));
}

void WeldTable::ResetForFaces(std::size_t faces) {
  // Corners with a NaN are not hashed, so no more than this are.
  const std::size_t most = faces < kCapacity / 3 + 1 ? 3 * faces : kCapacity - 1;
  Reset(most);
}

inline std::uint32_t WeldTable::Find(const Corner& corner, std::uint32_t hash,
                                     std::size_t& freeSlot) const {
  const std::uint32_t tag = hash & ~kEntryMask;
  std::size_t slot = hash & mask_;
  // Triangular probing visits every slot of a power-of-two table.
  for (std::size_t probe = 1;; ++probe) {
    const Slot candidate = slots_[slot];
    if (candidate == kFreeSlot) {
      freeSlot = slot;
      return kEmpty;
    }
    if ((candidate & ~kEntryMask) == tag) {
      const std::uint32_t entry = (candidate & kEntryMask) - 1;
      if (Equal(corners_[entry], corner)) return entry;
    }
    slot = (slot + probe) & mask_;
  }
}

void WeldTable::Insert(std::uint32_t entry, std::uint32_t hash, std::size_t freeSlot) {
  const std::uint32_t tag = hash & ~kEntryMask;
  const Slot filled = tag | (entry + 1);
  if (freeSlot != kNoSlot && slots_[freeSlot] == kFreeSlot) {
    slots_[freeSlot] = filled;
    if (++hashed_ > slots_.size() - slots_.size() / 5) Rehash(slots_.size() * 2);
    return;
  }
  const Corner& corner = corners_[entry];
  std::size_t slot = hash & mask_;
  for (std::size_t probe = 1; slots_[slot] != kFreeSlot; ++probe) {
    // An equal corner entered again (two equal new corners of one face):
    // the later entry is the one that later lookups must find.
    const Slot candidate = slots_[slot];
    if ((candidate & ~kEntryMask) == tag && Equal(corners_[(candidate & kEntryMask) - 1], corner)) {
      slots_[slot] = filled;
      return;
    }
    slot = (slot + probe) & mask_;
  }
  slots_[slot] = filled;
  ++hashed_;
  if (hashed_ > slots_.size() - slots_.size() / 5) Rehash(slots_.size() * 2);
}

void WeldTable::Rehash(std::size_t slotCount) {
  ClearSlots(slotCount);
  mask_ = slotCount - 1;
  hashed_ = 0;
  // In entry order, so that of equal corners the last one stays.
  for (std::uint32_t entry = 0; entry < corners_.size(); ++entry) {
    Key key;
    MakeKey(corners_[entry], key.bits);
    if (!HasNaN(key.bits)) Insert(entry, HashKey(key.bits));
  }
}

bool WeldTable::AddFace(const Corner (&corners)[3], std::uint32_t (&entries)[3]) {
  const bool unknown[3] = {false, false, false};
  std::uint32_t last[3];
  return AddFace(corners, unknown, entries, last);
}

bool WeldTable::AddFace(const Corner (&corners)[3], const bool (&known)[3],
                        std::uint32_t (&entries)[3], std::uint32_t (&last)[3]) {
  Key keys[3];
  std::uint32_t hashes[3];
  std::size_t freeSlots[3];
  int fresh[3];  // the corners that found no entry, in order
  int freshCount = 0;
  // The three first slots are fetched together: in a table of mostly new
  // corners each is a cache miss of its own.
  for (int c = 0; c < 3; ++c) {
    if (known[c]) continue;
    MakeKey(corners[c], keys[c].bits);
    hashes[c] = HashKey(keys[c].bits);
    Prefetch(&slots_[hashes[c] & mask_]);
  }
  // A corner with a NaN finds nothing, since no such corner is ever entered.
  for (int c = 0; c < 3; ++c) {
    last[c] = entries[c];
    if (known[c]) continue;
    entries[c] = last[c] = Find(corners[c], hashes[c], freeSlots[c]);
    if (entries[c] == kEmpty) fresh[freshCount++] = c;
  }
  if (corners_.size() + static_cast<std::size_t>(freshCount) >= kCapacity) return false;
  for (int f = 0; f < freshCount; ++f) {
    const int c = fresh[f];
    entries[c] = static_cast<std::uint32_t>(corners_.size());
    corners_.push_back(corners[c]);
    // Nothing equals a NaN, so a corner with one is never found again.
    if (HasNaN(keys[c].bits)) {
      last[c] = kNone;
      continue;
    }
    // A rehash for an earlier corner of this face moves every slot.
    const std::size_t slotCount = slots_.size();
    if (freeSlots[c] != kNoSlot && slots_[freeSlots[c]] == kFreeSlot &&
        hashed_ + 1 <= slotCount - slotCount / 5) {
      // Mostly: the slot where the lookup ended is still free, and the
      // table stays within its load.
      slots_[freeSlots[c]] = (hashes[c] & ~kEntryMask) | (entries[c] + 1);
      ++hashed_;
    } else {
      Insert(entries[c], hashes[c], freeSlots[c]);
      if (slots_.size() != slotCount) {
        for (int later = f + 1; later < freshCount; ++later) freeSlots[fresh[later]] = kNoSlot;
      }
    }
    last[c] = entries[c];
    // An earlier new corner of this face equal to this one now has this
    // entry as its last equal one.
    for (int earlier = 0; earlier < f; ++earlier) {
      const int e = fresh[earlier];
      if (last[e] != kNone && hashes[e] == hashes[c] && Equal(corners[e], corners[c])) {
        last[e] = entries[c];
      }
    }
  }
  return true;
}

}  // namespace convert
