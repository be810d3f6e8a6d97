// The definition of welding, written as plainly as it reads: every corner
// compared with every entry held before its face, from first to last without
// stopping, the last match kept; unmatched corners appended in order. Same
// interface and results as convert::WeldTable, in quadratic time. The weld
// table's tests, the mesh pass's tests and the benchmark measure against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/Corner.h"

namespace testsupport {

class FullScanWelder {
 public:
  void Reset(std::size_t expectedEntries);
  // As WeldTable::AddFace: false, storing nothing, when the face's new
  // corners would bring the table to WeldTable::kCapacity entries.
  bool AddFace(const convert::Corner (&corners)[3], std::uint32_t (&entries)[3]);
  std::size_t size() const { return corners_.size(); }
  const convert::Corner& corner(std::size_t entry) const { return corners_[entry]; }

 private:
  std::vector<convert::Corner> corners_;
};

}  // namespace testsupport
