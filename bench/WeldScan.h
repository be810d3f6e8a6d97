// The baseline welder for the benchmark: every corner compared with every
// entry held before its face, from first to last without stopping, the last
// match kept. Same interface and results as convert::WeldTable, in
// quadratic time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/Corner.h"

class WeldScan {
 public:
  void Reset(std::size_t expectedEntries);
  // As WeldTable::AddFace: false, storing nothing, when the face's new
  // corners would bring the table to WeldTable::kCapacity entries.
  bool AddFace(const convert::Corner (&corners)[3], std::uint32_t (&entries)[3]);
  std::size_t size() const { return corners_.size(); }

 private:
  std::vector<convert::Corner> corners_;
};
