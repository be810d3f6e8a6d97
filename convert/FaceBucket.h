// The faces of one texture slot of the current object, as record numbers
// into its face list, in file order. It holds every face of the slot; its
// storage is kept from one object to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert {

// Slots 0 to kSlotCount - 1 are converted; faces of other slots are not.
constexpr int kSlotCount = 20;

class FaceBucket {
 public:
  void Clear() { faces_.clear(); }
  // May throw std::bad_alloc.
  void Add(std::uint32_t face) { faces_.push_back(face); }
  bool empty() const { return faces_.empty(); }
  std::size_t size() const { return faces_.size(); }
  std::uint32_t operator[](std::size_t index) const { return faces_[index]; }

 private:
  std::vector<std::uint32_t> faces_;
};

}  // namespace convert
