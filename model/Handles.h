// What the zk* handles of the in-memory model point to: one record per
// element, made when the element is added (or, for elements put into the
// containers directly, when a Get...At call first hands it out). A record
// names its model, so calls find the call log without a search, and its
// element, so a Set call costs no lookup. Elements are only ever added and
// the deques keep their addresses, so records stay valid. Internal to model/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace model {

struct Model;
struct MeshRefs;

enum class ElementKind : std::uint8_t { Material, Mesh, Vertex, Triangle };

// Plain data, so that a block of records costs no initialisation.
struct ElementRef {
  Model* model;
  void* element;       // the Material, Mesh, Vertex or Triangle
  MeshRefs* meshRefs;  // of a mesh: the records of its elements
  std::int32_t mesh;   // the mesh of a vertex or triangle, or the mesh itself
  std::int32_t index;  // material, vertex or triangle number; -1 for a mesh
  ElementKind kind;    // calls refuse handles of another family
};

// Append-only storage of records that never move, in blocks, so that adding
// a vertex costs no allocation of its own.
class RefPool {
 public:
  ElementRef* Add(const ElementRef& ref) {
    if (blocks_.empty() || used_ == kBlockSize) {
      blocks_.emplace_back(new ElementRef[kBlockSize]);
      used_ = 0;
    }
    ElementRef* slot = &blocks_.back()[used_++];
    *slot = ref;
    return slot;
  }

 private:
  static constexpr std::size_t kBlockSize = 1024;
  std::vector<std::unique_ptr<ElementRef[]>> blocks_;
  std::size_t used_ = 0;
};

// A zkMesh handle points to `self`.
struct MeshRefs {
  ElementRef self{};
  std::vector<ElementRef*> vertices;  // in the pool
  std::vector<ElementRef*> triangles;
};

struct HandleStore {
  HandleStore() = default;
  // Handles belong to one model object: a copy of a model starts without
  // any and makes its own when asked.
  HandleStore(const HandleStore&) {}
  HandleStore& operator=(const HandleStore&) {
    *this = HandleStore();
    return *this;
  }
  HandleStore(HandleStore&&) = default;
  HandleStore& operator=(HandleStore&&) = default;

  RefPool pool;
  std::vector<ElementRef*> materials;  // in the pool
  std::deque<MeshRefs> meshes;
};

}  // namespace model
