#include "convert/WeldTable.h"

#include <cstring>

namespace convert {
namespace {

// Float bits with -0.0 folded into +0.0, so that corners that compare equal
// hash equal.
std::uint32_t KeyBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x80000000u ? 0u : bits;
}

std::uint32_t Hash(const Corner& corner) {
  // MurmurHash2 over the five folded words.
  const std::uint32_t m = 0x5bd1e995u;
  const std::uint32_t words[5] = {KeyBits(corner.x), KeyBits(corner.y), KeyBits(corner.z),
                                  KeyBits(corner.u), KeyBits(corner.v)};
  std::uint32_t h = 5u * 4u;
  for (std::uint32_t k : words) {
    k *= m;
    k ^= k >> 24;
    k *= m;
    h *= m;
    h ^= k;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

bool HasNaN(const Corner& c) {
  return c.x != c.x || c.y != c.y || c.z != c.z || c.u != c.u || c.v != c.v;
}

bool Equal(const Corner& a, const Corner& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v;
}

std::size_t SlotCountFor(std::size_t entries) {
  std::size_t count = 16;
  while (count < entries + entries / 4) count *= 2;
  return count;
}

}  // namespace

void WeldTable::Reset(std::size_t expectedCorners) {
  corners_.clear();
  hostIndices_.clear();
  hashed_ = 0;
  std::size_t expected = expectedCorners < kCapacity ? expectedCorners : kCapacity;
  corners_.reserve(expected);
  hostIndices_.reserve(expected);
  slots_.assign(SlotCountFor(expected), kEmpty);
}

std::uint32_t WeldTable::Find(const Corner& corner) const {
  if (HasNaN(corner)) return kEmpty;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(corner) & mask;
  // Triangular probing visits every slot of a power-of-two table.
  for (std::size_t probe = 1; slots_[slot] != kEmpty; ++probe) {
    if (Equal(corners_[slots_[slot]], corner)) return slots_[slot];
    slot = (slot + probe) & mask;
  }
  return kEmpty;
}

void WeldTable::Insert(std::uint32_t entry) {
  const Corner& corner = corners_[entry];
  if (HasNaN(corner)) return;
  if (hashed_ + 1 + (hashed_ + 1) / 4 > slots_.size()) Rehash(slots_.size() * 2);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(corner) & mask;
  for (std::size_t probe = 1; slots_[slot] != kEmpty; ++probe) {
    // An equal corner entered again (two equal new corners of one face):
    // the later entry is the one that later lookups must find.
    if (Equal(corners_[slots_[slot]], corner)) {
      slots_[slot] = entry;
      return;
    }
    slot = (slot + probe) & mask;
  }
  slots_[slot] = entry;
  ++hashed_;
}

void WeldTable::Rehash(std::size_t slotCount) {
  slots_.assign(slotCount, kEmpty);
  hashed_ = 0;
  // In entry order, so that of equal corners the last one stays.
  for (std::uint32_t entry = 0; entry < corners_.size(); ++entry) Insert(entry);
}

bool WeldTable::AddFace(const Corner (&corners)[3], std::uint32_t (&entries)[3]) {
  std::size_t fresh = 0;
  for (int c = 0; c < 3; ++c) {
    entries[c] = Find(corners[c]);
    if (entries[c] == kEmpty) ++fresh;
  }
  if (corners_.size() + fresh >= kCapacity) return false;
  for (int c = 0; c < 3; ++c) {
    if (entries[c] != kEmpty) continue;
    entries[c] = static_cast<std::uint32_t>(corners_.size());
    corners_.push_back(corners[c]);
    hostIndices_.push_back(-1);
    Insert(entries[c]);
  }
  return true;
}

}  // namespace convert
