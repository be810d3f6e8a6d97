// nlohmann::json's destructor first moves a tree's values into a
// std::vector it allocates (so that deep trees need no deep recursion);
// when that allocation fails, inside a destructor, the process ends. That
// is when it is most likely: a tree let go while a std::bad_alloc unwinds.
// Released here, innermost containers first, each value that goes is a
// scalar or an empty container, and no memory is needed.
#pragma once

#include <array>
#include <cstddef>

namespace writers {

// Empties `value` without allocating. Recursive: for trees of a few levels,
// as ours are.
template <typename Json>
void ReleaseJson(Json& value) noexcept {
  if (value.is_array()) {
    auto& items = value.template get_ref<typename Json::array_t&>();
    for (Json& item : items) ReleaseJson(item);
    items.clear();
  } else if (value.is_object()) {
    auto& members = value.template get_ref<typename Json::object_t&>();
    for (auto& member : members) ReleaseJson(member.second);
    members.clear();
  }
}

// Releases the trees it names when it goes, whether the scope ends or
// unwinds: declared after them, it goes before they do.
template <typename Json, std::size_t Count>
class JsonReleaser {
 public:
  template <typename... Trees>
  explicit JsonReleaser(Trees&... trees) noexcept : trees_{&trees...} {}
  ~JsonReleaser() {
    for (Json* tree : trees_) ReleaseJson(*tree);
  }
  JsonReleaser(const JsonReleaser&) = delete;
  JsonReleaser& operator=(const JsonReleaser&) = delete;

 private:
  std::array<Json*, Count> trees_;
};

template <typename Json, typename... More>
JsonReleaser(Json&, More&...) -> JsonReleaser<Json, 1 + sizeof...(More)>;

}  // namespace writers
