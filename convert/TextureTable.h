// The distinct texture names of one file, in the order of their first
// appearance. It grows as needed, so every name of the file gets its
// material; lookups are hashed so that a file of many names stays linear.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace convert {

class TextureTable {
 public:
  TextureTable() = default;
  TextureTable(const TextureTable&) = delete;
  TextureTable& operator=(const TextureTable&) = delete;

  // Appends `name` unless an entry equal to it byte for byte is held.
  // Returns true when it was appended. May throw std::bad_alloc.
  bool Add(std::string_view name);

  std::size_t size() const { return names_.size(); }
  const std::string& operator[](std::size_t index) const { return names_[index]; }

 private:
  std::deque<std::string> names_;  // a deque: the views below stay valid
  std::unordered_set<std::string_view> known_;
};

}  // namespace convert
