// The triangles of the mesh being built, one per face of its bucket, each as
// three WeldTable entry numbers in the order the host receives them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert {

class TriangleList {
 public:
  using Triangle = std::array<std::uint32_t, 3>;

  void Clear() { triangles_.clear(); }
  void Reserve(std::size_t count) { triangles_.reserve(count); }
  // May throw std::bad_alloc.
  void Add(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    triangles_.emplace_back();
    Triangle& triangle = triangles_.back();
    triangle[0] = a;
    triangle[1] = b;
    triangle[2] = c;
  }
  std::size_t size() const { return triangles_.size(); }
  const Triangle& operator[](std::size_t index) const { return triangles_[index]; }

 private:
  std::vector<Triangle> triangles_;
};

}  // namespace convert
