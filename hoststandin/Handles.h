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
struct Mesh;
struct MeshRefs;

enum class ElementKind : std::uint8_t { Material, Mesh, Vertex, Triangle };

// Plain data, so that a chunk of records costs no initialisation.
struct ElementRef {
  Model* model;
  void* element;       // the Material, Vertex or Triangle; for a mesh its MeshRefs
  std::int32_t mesh;   // the mesh of a vertex or triangle, or the mesh itself
  std::int32_t index;  // material, vertex or triangle number; -1 for a mesh
  ElementKind kind;    // calls refuse handles of another family
};

// The records of one container's elements, in element order, in chunks of
// 16, 32, 64 ... records: records never move, a small mesh costs little, and
// appending costs no allocation of its own.
class RefList {
 public:
  std::size_t size() const { return size_; }
  // The record appended last, or null.
  const ElementRef* last() const { return size_ ? last_ : nullptr; }

  ElementRef& operator[](std::size_t index) {
    // Most lookups ask for the record just appended.
    if (index + 1 == size_) return *last_;
    std::size_t chunk = 0;
    std::size_t first = 0;  // index of the chunk's first record
    while (index - first >= (kFirstChunk << chunk)) {
      first += kFirstChunk << chunk;
      ++chunk;
    }
    return chunks_[chunk][index - first];
  }

  // May throw std::bad_alloc; then nothing is appended.
  ElementRef& Append(const ElementRef& ref) {
    if (size_ == capacity_) {
      const std::size_t chunkSize = kFirstChunk << chunks_.size();
      // Owned before the list of chunks grows: a growth that fails frees it.
      std::unique_ptr<ElementRef[]> chunk(new ElementRef[chunkSize]);
      chunks_.push_back(std::move(chunk));
      capacity_ += chunkSize;
      next_ = chunks_.back().get();
    }
    *next_ = ref;
    last_ = next_++;
    ++size_;
    return *last_;
  }

 private:
  static constexpr std::size_t kFirstChunk = 16;
  std::vector<std::unique_ptr<ElementRef[]>> chunks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  ElementRef* next_ = nullptr;  // where the next record goes
  ElementRef* last_ = nullptr;  // the record appended last
};

// A zkMesh handle points to `self`, whose element is this object.
struct MeshRefs {
  ElementRef self{};
  Mesh* mesh = nullptr;
  RefList vertices;
  RefList triangles;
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

  RefList materials;
  std::deque<MeshRefs> meshes;
};

}  // namespace model
