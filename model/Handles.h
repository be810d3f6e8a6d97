// What the zk* handles of the in-memory model point to. Each element gets
// one record, made when a Get...At call first hands it out, so a handle
// stays the same for the element's lifetime and finds its model (and so the
// call log) without a search. Internal to model/.
#pragma once

#include <cstdint>
#include <deque>

namespace model {

struct Model;

struct ElementRef {
  Model* model = nullptr;
  std::int32_t mesh = -1;   // the mesh of a vertex or triangle, or the mesh itself
  std::int32_t index = -1;  // material, vertex or triangle number; -1 for a mesh
};

struct MeshRefs {
  ElementRef self;
  std::deque<ElementRef> vertices;
  std::deque<ElementRef> triangles;
};

struct HandleStore {
  std::deque<ElementRef> materials;
  std::deque<MeshRefs> meshes;
};

}  // namespace model
