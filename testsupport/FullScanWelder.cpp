/*
 * Keeps welded corners in one list, where a corner's position is its entry number. AddFace first
 * looks up all three corners, then checks the room, and only then appends, so a refused face
 * leaves the list as it was.
 */
#include "testsupport/FullScanWelder.h"

#include "convert/WeldTable.h"

namespace testsupport {

void FullScanWelder::Reset(std::size_t expectedEntries) {
  corners_.clear();
  corners_.reserve(expectedEntries < convert::WeldTable::kCapacity ? expectedEntries
                                                                   : convert::WeldTable::kCapacity);
}

bool FullScanWelder::AddFace(const convert::Corner (&corners)[3], std::uint32_t (&entries)[3]) {
  constexpr std::uint32_t kNone = ~0u;
  // Fixed before the face, so two equal new corners of one face each get their own entry.
  const std::size_t held = corners_.size();
  std::size_t fresh = 0;
  for (int c = 0; c < 3; ++c) {
    const convert::Corner& corner = corners[c];
    std::uint32_t found = kNone;
    for (std::size_t i = 0; i < held; ++i) {
      const convert::Corner& entry = corners_[i];
      if (entry.x == corner.x && entry.y == corner.y && entry.z == corner.z &&
          entry.u == corner.u && entry.v == corner.v) {
        found = static_cast<std::uint32_t>(i);
      }
    }
    entries[c] = found;
    if (found == kNone) ++fresh;
  }
  // Reaching the capacity exactly is refused too: three new corners fail with capacity - 3 held.
  if (held + fresh >= convert::WeldTable::kCapacity) return false;
  for (int c = 0; c < 3; ++c) {
    if (entries[c] != kNone) continue;
    entries[c] = static_cast<std::uint32_t>(corners_.size());
    corners_.push_back(corners[c]);
  }
  return true;
}

}  // namespace testsupport
